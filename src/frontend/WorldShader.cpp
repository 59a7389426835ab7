#include "frontend/WorldShader.h"

#include <glm/gtc/type_ptr.hpp>

namespace dl::fe {

namespace {

const char* kWorldVs = R"(
in vec3 aPos; in vec3 aNormal; in vec2 aUv; in vec4 aColor;
uniform mat4 uModel; uniform mat4 uViewProj; uniform mat3 uNormalMat;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz; vNormal = uNormalMat * aNormal; vUv = aUv; vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Texel alpha times vertex alpha is how much the material colour tints; glow
// 1 lights the untinted texels (lit windows), 2 everything (lamps).
const char* kWorldFs = R"(
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex; uniform vec4 uColor; uniform vec2 uTexOffset; uniform float uWorldUv; uniform float uTile;
uniform int uGlow; uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uFogColor;
uniform vec2 uFog; uniform vec3 uEye; uniform float uRadial; uniform float uUnlit;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec2 uv = vUv;
    if (uWorldUv > 0.5) {
        vec3 a = abs(n);
        uv = a.y > max(a.x, a.z) ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
        uv /= uTile;
    }
    vec4 t = texture(uTex, uv + uTexOffset);
    float tint = t.a * vColor.a;
    vec3 base = t.rgb * vColor.rgb * mix(vec3(1.0), uColor.rgb, tint);
    float glow = uGlow == 2 ? 1.0 : (uGlow == 1 ? 1.0 - t.a : 0.0);
    glow = max(glow, uUnlit);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = base * (uAmbient + uLightColor * diffuse);
    vec3 col = mix(lit, base, glow);
    float f = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    col = mix(col, uFogColor, f * f * (3.0 - 2.0 * f));
    float alpha = uColor.a;
    if (uRadial > 0.5) alpha *= clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
    fragColor = vec4(col, alpha);
}
)";

// A triangle over the whole screen; each pixel looks up its view direction.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj; uniform vec3 uZenith; uniform vec3 uHorizon; uniform vec3 uSunDir; uniform float uNight;
out vec4 fragColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(p.xyz / p.w);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 col = mix(uHorizon, uZenith, pow(up, 0.6));
    if (d.y < 0.0) col = mix(uHorizon, uHorizon * 0.75, clamp(-d.y * 4.0, 0.0, 1.0));
    float sun = max(dot(d, uSunDir), 0.0);
    if (uNight < 0.5) {
        col += vec3(1.0, 0.9, 0.6) * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.25);
    } else {
        vec3 q = d * 220.0;
        vec3 cell = floor(q);
        float h = hash(cell);
        float star = step(0.992, h) * smoothstep(0.5, 0.1, length(fract(q) - 0.5));
        col += vec3(0.9, 0.92, 1.0) * star * (0.5 + 0.5 * hash(cell + 3.1)) * smoothstep(0.0, 0.15, d.y);
        col += vec3(0.9, 0.92, 0.85) * smoothstep(0.9993, 0.9996, sun) + vec3(0.12, 0.14, 0.22) * pow(sun, 40.0);
    }
    fragColor = vec4(col, 1.0);
}
)";

GLint at(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

}  // namespace

bool WorldShader::build(std::string& error) {
    program = buildProgram(kWorldVs, kWorldFs, error);
    if (!program) return false;
    model = at(program, "uModel");
    viewProj = at(program, "uViewProj");
    normalMat = at(program, "uNormalMat");
    color = at(program, "uColor");
    texOffset = at(program, "uTexOffset");
    worldUv = at(program, "uWorldUv");
    tile = at(program, "uTile");
    glow = at(program, "uGlow");
    lightDir = at(program, "uLightDir");
    lightColor = at(program, "uLightColor");
    ambient = at(program, "uAmbient");
    fogColor = at(program, "uFogColor");
    fog = at(program, "uFog");
    eye = at(program, "uEye");
    radial = at(program, "uRadial");
    unlit = at(program, "uUnlit");
    tex = at(program, "uTex");
    return true;
}

void WorldShader::setLighting(const Lighting& l) const {
    glUniform3fv(lightDir, 1, glm::value_ptr(l.lightDir));
    glUniform3fv(lightColor, 1, glm::value_ptr(l.lightColor));
    glUniform3fv(ambient, 1, glm::value_ptr(l.ambient));
    glUniform3fv(fogColor, 1, glm::value_ptr(l.fogColor));
    glUniform2f(fog, l.fogNear, l.fogFar);
    glUniform3fv(eye, 1, glm::value_ptr(l.eye));
    glUniform1i(tex, 0);
}

bool SkyShader::build(std::string& error) {
    program = buildProgram(kSkyVs, kSkyFs, error);
    if (!program) return false;
    invViewProj = at(program, "uInvViewProj");
    zenith = at(program, "uZenith");
    horizon = at(program, "uHorizon");
    sunDir = at(program, "uSunDir");
    night = at(program, "uNight");
    glGenVertexArrays(1, &vao);
    return true;
}

}  // namespace dl::fe
