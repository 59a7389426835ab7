/*
 * Keeps one GL texture per name. A lookup that misses paints the texels in memory, uploads them
 * with mipmaps and stores the result, so later lookups cost only a map search. The filter choice
 * is shared state: textures made later pick it up, and changing it updates those already held.
 * Uploading, changing held textures and deleting them, also from the destructor, need their GL
 * context current.
 */
#include "frontend/content/Textures.h"

namespace dl::fe {

namespace {

GLint minFilter(bool trilinear) { return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST; }

}  // namespace

TextureCache::~TextureCache() { drop(GlDrop::Delete); }

std::size_t TextureCache::drop(GlDrop how) {
    const std::size_t n = textures_.size();
    if (how == GlDrop::Delete)
        for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    return n;
}

const GlTexture& TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const TextureLook look = paintTexture(name);
    GlTexture t;
    t.tileMetres = look.tileMetres;
    t.glow = look.glow;
    glm::dvec4 sum{0.0};
    for (std::size_t i = 0; i + 3 < look.rgba.size(); i += 4)
        sum += glm::dvec4(look.rgba[i], look.rgba[i + 1], look.rgba[i + 2], look.rgba[i + 3]);
    // Bytes run from 0 to 255, so two texels with red 255 and 0 average to 0.5.
    if (const std::size_t n = look.rgba.size() / 4) t.average = glm::vec4(sum / (255.0 * static_cast<double>(n)));
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, look.size, look.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, look.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter(trilinear_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, name == "chequer" ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The map keeps references valid as it grows; drop() ends them.
    return textures_.emplace(name, t).first->second;
}

void TextureCache::setTrilinear(bool on) {
    if (on == trilinear_) return;
    trilinear_ = on;
    for (auto& [name, t] : textures_) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter(on));
    }
}

}  // namespace dl::fe
