#pragma once
// The sky behind the 3D world: a dome of view directions round the camera,
// coloured at its vertices (the gradient from the horizon up and the broad
// glow round the sun, or the moon by night), and over it a cap round the sun
// or moon, added in, for the bright disc that changes too fast for the
// dome's vertices. Both draw at the far plane's depth after the opaque
// world, so only the pixels nothing covers are shaded; by night the dome's
// pixels add the stars.

#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/GlDrop.h"
#include "platform/engine/Math.h"

namespace dl::fe {

// How far below the horizon the sky's colour keeps changing (the y of the
// lowest view direction the sky's dome reaches), and the share of the
// horizon's colour it has darkened to there and everywhere below.
inline constexpr float kSkyLowest = 0.25f;
inline constexpr float kSkyBelow = 0.75f;
inline Vec3 skyBelowDome(Vec3 horizon) { return horizon * kSkyBelow; }

struct SkyLook {
    glm::mat4 viewProjRot{1.f};  // the view's rotation, without its position
    Vec3 zenith{0.f}, horizon{0.f}, sun{0.f, 1.f, 0.f};
    bool night = false;
};

class SkyShader {
public:
    bool build(std::string& error);
    void drop(GlDrop how);
    // Leaves the depth test on, depth writes and blending off.
    void draw(const SkyLook& look) const;

private:
    struct Program {
        GLuint program = 0;
        GLint viewProjRot = -1, zenith = -1, horizon = -1, sunDir = -1;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    static bool compile(Program& p, const char* vs, const char* fs, bool night, std::string& error);
    static void upload(Mesh& m, const std::vector<Vec3>& v);
    static void use(const Program& p, const SkyLook& look);
    void buildDome();
    void buildCaps();

    Program dome_[2], cap_[2];  // by day, by night
    Mesh domeMesh_, capMesh_[2];
};

}  // namespace dl::fe
