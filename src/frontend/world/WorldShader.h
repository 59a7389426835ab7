#pragma once
// The shader of everything in the 3D world (lit, textured, fogged), in
// variants by the features a draw needs; the sky behind it is Sky.h's.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "platform/engine/Math.h"

namespace dl::fe {

// The lights of a night: street lamps shining all round and the vehicles'
// headlights shining ahead. Unused places have no reach.
struct NightLights {
    static constexpr int kLamps = 8, kHeads = 4;
    std::array<glm::vec4, kLamps> lamps{};  // position, and 1 / reach² in w
    std::array<glm::vec4, kHeads> heads{};  // the same for each headlight pair
    std::array<glm::vec3, kHeads> headDirs{};
    Vec3 lampColor{0.f}, headColor{0.f};
};

struct Lighting {
    Vec3 lightDir{0.f, -1.f, 0.f};  // the way the light travels
    Vec3 lightColor{1.f}, ambient{0.4f}, fogColor{0.7f};
    float fogNear = 200.f, fogFar = 600.f;
    Vec3 eye{0.f};
    bool night = false;
    NightLights lights;
};

// One compiled variant of the world shader: only the features a draw needs
// are in it, as a software rasteriser runs every instruction of a shader
// for every pixel whichever way its branches go.
struct WorldProgram {
    GLuint program = 0;
    GLint model = -1, viewProj = -1, normalMat = -1, color = -1, texOffset = -1, tile = -1, lightDir = -1,
          lightColor = -1, ambient = -1, fogColor = -1, fog = -1, eye = -1, tex = -1, average = -1, lamps = -1,
          heads = -1, headDirs = -1, lampColor = -1, headColor = -1;
    std::uint64_t frame = 0;  // the frame its shared uniforms were last set for
};

class WorldShader {
public:
    enum Feature : unsigned {
        kWorldUv = 1,       // texture boxes by world position, not their uvs
        kGlowUntinted = 2,  // the texels the colour does not tint glow (lit windows)
        kUnlit = 4,         // everything glows: no lighting (lamps, shadows, flames)
        kRadial = 8,        // alpha fades from the centre of the uvs out (shadow blobs)
        kNightLights = 16,  // lit by street lamps and headlights too
        kPlain = 32,        // the texture's mean colour instead of the texture (far off at low quality)
        kGroundSlab = 64,   // a ground-sized slab: fog per pixel, no lamp light per vertex
    };
    ~WorldShader();
    bool build(std::string& error);
    // The light and camera of a new frame, handed to each variant when it is first used in it.
    void beginFrame(const Lighting& l, const glm::mat4& viewProj);
    // Binds the variant with these features, compiling it on first use;
    // nullptr if it does not compile.
    const WorldProgram* use(unsigned features);
    // Another program was bound: the next use() binds again.
    void unbound() { current_ = 0; }
    // Lets go of every variant; build() and use() compile them again.
    void drop(GlDrop how);

private:
    WorldProgram& compile(unsigned features, std::string& error);
    std::unordered_map<unsigned, WorldProgram> programs_;
    Lighting light_;
    glm::mat4 viewProj_{1.f};
    std::uint64_t frame_ = 1;
    GLuint current_ = 0;
};

}  // namespace dl::fe
