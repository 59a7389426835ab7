#pragma once
// The sky behind the 3D world: a dome of view directions round the camera,
// coloured at its vertices (the gradient from the horizon up and the broad
// glow round the sun, or the moon by night), and over it a cap round the sun
// or moon, added in, for the bright disc that changes too fast for the
// dome's vertices. Both are drawn first, over the cleared picture with the
// depth test off, and the world is drawn over them: a pass with no depth to
// read is cheaper for a software rasteriser than one that tests every pixel
// of the screen against the world's depth. The dome stops a little below the
// horizon, where the ground covers the sky wherever the camera is, so the
// lower half of the screen is left to the clear; by night the dome's pixels
// add the stars.

#include <string>
#include <vector>

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "platform/engine/Math.h"

namespace dl::fe {

// Below the horizon the sky darkens towards kSkyBelow of the horizon's
// colour at the view direction whose y is -kSkyLowest. The dome reaches down
// to the y -kDomeBottom only; the clear paints everything below it in the
// colour the dome has there.
inline constexpr float kSkyLowest = 0.25f;
inline constexpr float kSkyBelow = 0.75f;
inline constexpr float kDomeBottom = 0.04f;
inline Vec3 skyBelowDome(Vec3 horizon) { return horizon * (1.f + (kSkyBelow - 1.f) * kDomeBottom / kSkyLowest); }

struct SkyLook {
    glm::mat4 viewProjRot{1.f};  // the view's rotation, without its position
    Vec3 zenith{0.f}, horizon{0.f}, sun{0.f, 1.f, 0.f};
    bool night = false;
};

class SkyShader {
public:
    bool build(std::string& error);
    void drop(GlDrop how);
    // Draws with the depth test off; leaves it and blending off, depth writes on.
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
