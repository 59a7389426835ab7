#pragma once
// The shaders of the 3D view: one for everything in the world (lit,
// textured, fogged) and one for the sky behind it.

#include <string>

#include "frontend/Gl.h"
#include "platform/engine/Math.h"

namespace dl::fe {

struct Lighting {
    Vec3 lightDir{0.f, -1.f, 0.f};  // the way the light travels
    Vec3 lightColor{1.f}, ambient{0.4f}, fogColor{0.7f};
    float fogNear = 200.f, fogFar = 600.f;
    Vec3 eye{0.f};
};

struct WorldShader {
    GLuint program = 0;
    GLint model = -1, viewProj = -1, normalMat = -1, color = -1, texOffset = -1, worldUv = -1, tile = -1,
          glow = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1, eye = -1, radial = -1,
          unlit = -1, tex = -1;
    bool build(std::string& error);
    void setLighting(const Lighting& l) const;
};

struct SkyShader {
    GLuint program = 0;
    GLint invViewProj = -1, zenith = -1, horizon = -1, sunDir = -1, night = -1;
    GLuint vao = 0;
    bool build(std::string& error);
};

}  // namespace dl::fe
