#pragma once
// The textures materials name ("asphalt", "kerb", "windows" ...), painted
// in code at start-up. Each texel's alpha says how much the material's
// colour tints it: 255 tinted, 0 its own colour (lane marks stay white on
// any road colour).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "platform/engine/Math.h"

namespace dl::fe {

struct TextureLook {
    int size = 0;                     // square, a power of two
    std::vector<std::uint8_t> rgba;
    float tileMetres = 4.f;           // one repeat on boxes mapped by world position
    int glow = 0;                     // 0 lit, 1 own-colour texels glow, 2 everything glows
};

// The named texture; an unknown or empty name gives plain white.
TextureLook paintTexture(const std::string& name);

struct GlTexture {
    GLuint id = 0;
    float tileMetres = 4.f;
    int glow = 0;
    glm::vec4 average{1.f};  // the mean texel, for shading without the texture
};

// Uploads each named texture on first use, with mipmaps, repeating.
class TextureCache {
public:
    ~TextureCache();
    const GlTexture& get(const std::string& name);
    // Blending two mip levels per texel (trilinear) or taking the nearer
    // one: a software GPU pays about a tenth of the world's drawing for the
    // second, which only shows as a softer band where the levels meet.
    void setTrilinear(bool on);
    // Lets go of every texture; each is painted again when next used. Returns how many there were.
    std::size_t drop(GlDrop how);

private:
    std::unordered_map<std::string, GlTexture> textures_;
    bool trilinear_ = true;
};

}  // namespace dl::fe
