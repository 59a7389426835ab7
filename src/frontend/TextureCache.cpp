/*
 * Paints a named texture the first time it is asked for, uploads it and keeps it until the cache
 * is destroyed, so later requests cost only a lookup.
 */
#include "frontend/Textures.h"

namespace dl::fe {

TextureCache::~TextureCache() {
    // The GL context must still be current here.
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

const GlTexture& TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const TextureLook look = paintTexture(name);
    GlTexture t;
    t.tileMetres = look.tileMetres;
    t.glow = look.glow;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, look.size, look.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, look.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The chequer keeps hard texel edges close up; the others are smoothed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, name == "chequer" ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return textures_.emplace(name, t).first->second;
}

}  // namespace dl::fe
