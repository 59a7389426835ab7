#include "frontend/world/WorldShader.h"

#include <glm/gtc/type_ptr.hpp>
#include <cmath>
#include <string>
#include <vector>

namespace dl::fe {

namespace {

// The sun and the street lamps light each vertex (the road's and the
// walls' every few metres), so their cost does not grow with the pixels
// they cover; the world's faces are flat, so the sun's light is the same
// as it would be per pixel. The vertex colour is folded into that light,
// and its alpha rides with the texture coordinates: every value passed
// to the pixels is interpolated for each of them, so the pixel stage gets
// only what it reads. The fog is worked out per vertex too, except on
// ground-sized slabs (SLAB): their corners are a kilometre apart, so they
// take their fog per pixel, and no lamp reaches a corner.
// Boxes take their texture coordinates from the world position on the
// plane their face is most aligned with: a face is flat, so working that
// out per vertex gives every pixel the coordinates it would get itself.
const char* kWorldVs = R"(
in vec3 aPos; in vec3 aNormal; in vec2 aUv; in vec4 aColor;
uniform mat4 uModel; uniform mat4 uViewProj; uniform mat3 uNormalMat;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient;
uniform vec2 uTexOffset; uniform float uTile; uniform vec2 uFog; uniform vec3 uEye;
out vec3 vUvA; out vec3 vShade;
#if defined(NIGHT_LIGHTS) || defined(SLAB)
out vec3 vWorld;
#endif
#ifdef NIGHT_LIGHTS
out vec3 vNormal;
#endif
#ifndef SLAB
out float vFog;
#endif
#if defined(NIGHT_LIGHTS) || defined(GLOW_UNTINTED)
out vec3 vColor;
#endif
#ifdef NIGHT_LIGHTS
uniform vec4 uLamps[LAMPS]; uniform vec3 uLampColor;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#ifdef WORLD_UV
    vec3 a = abs(n);
    vec2 uv = (a.y > max(a.x, a.z) ? w.xz : (a.x > a.z ? w.zy : w.xy)) / uTile;
#else
    vec2 uv = aUv;
#endif
    vUvA = vec3(uv + uTexOffset, aColor.a);
    gl_Position = uViewProj * w;
#if defined(NIGHT_LIGHTS) || defined(SLAB)
    vWorld = w.xyz;
#endif
#ifdef NIGHT_LIGHTS
    vNormal = n;
#endif
#ifndef SLAB
    float f = clamp((length(w.xyz - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vFog = f * f * (3.0 - 2.0 * f);
#endif
#if defined(NIGHT_LIGHTS) || defined(GLOW_UNTINTED)
    vColor = aColor.rgb;
#endif
#ifdef UNLIT
    vShade = aColor.rgb;
#else
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#if defined(NIGHT_LIGHTS) && !defined(SLAB)
    vec3 lamp = vec3(0.0);
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLamps[i].xyz - w.xyz;
        float dd = dot(d, d);
        float a = max(1.0 - dd * uLamps[i].w, 0.0);
        lamp += vec3(a * a * max(dot(n, d) * inversesqrt(dd), 0.0));
    }
    light += lamp * uLampColor;
#endif
    vShade = aColor.rgb * light;
#endif
}
)";

// Texel alpha times vertex alpha is how much the material colour tints;
// GLOW_UNTINTED lights the untinted texels (lit windows), UNLIT everything
// (lamps). Each variant is this source with its features #defined.
const char* kWorldFs = R"(
in vec3 vUvA; in vec3 vShade;
uniform sampler2D uTex; uniform vec4 uColor;
uniform vec3 uFogColor; uniform vec4 uAverage;
out vec4 fragColor;
#if defined(NIGHT_LIGHTS) || defined(SLAB)
in vec3 vWorld;
#endif
#ifdef NIGHT_LIGHTS
in vec3 vNormal;
#endif
#ifdef SLAB
uniform vec2 uFog; uniform vec3 uEye;
#else
in float vFog;
#endif
#if defined(NIGHT_LIGHTS) || defined(GLOW_UNTINTED)
in vec3 vColor;
#endif
#ifdef NIGHT_LIGHTS
uniform vec4 uHeads[HEADS]; uniform vec3 uHeadDirs[HEADS]; uniform vec3 uHeadColor;
// The headlights' light, per pixel: a cone ahead, lighting the road they
// graze too, which a plain cosine would leave dark.
vec3 headLight(vec3 n) {
    float head = 0.0;
    for (int i = 0; i < HEADS; ++i) {
        vec3 d = uHeads[i].xyz - vWorld;
        float dd = dot(d, d);
        vec3 l = d * inversesqrt(dd);
        float a = max(1.0 - dd * uHeads[i].w, 0.0);
        float cone = smoothstep(0.84, 0.96, -dot(l, uHeadDirs[i]));
        head += a * cone * clamp(dot(n, l) * 2.0 + 0.5, 0.0, 1.0);
    }
    return head * uHeadColor;
}
#endif
void main() {
#ifdef PLAIN
    vec4 t = uAverage;
#else
    vec4 t = texture(uTex, vUvA.xy);
#endif
    vec3 base = t.rgb * mix(vec3(1.0), uColor.rgb, t.a * vUvA.z);
    vec3 col = base * vShade;
#if defined(NIGHT_LIGHTS) && !defined(UNLIT)
    col += base * vColor * headLight(normalize(vNormal));
#endif
#if defined(GLOW_UNTINTED) && !defined(UNLIT)
    col = mix(col, base * vColor, 1.0 - t.a);
#endif
#ifdef SLAB
    float f = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    float fog = f * f * (3.0 - 2.0 * f);
#else
    float fog = vFog;
#endif
    col = mix(col, uFogColor, fog);
    float alpha = uColor.a;
#ifdef RADIAL
    alpha *= clamp(1.0 - length(vUvA.xy * 2.0 - 1.0), 0.0, 1.0);
#endif
    fragColor = vec4(col, alpha);
}
)";

GLint at(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

}  // namespace

WorldShader::~WorldShader() { drop(GlDrop::Delete); }

void WorldShader::drop(GlDrop how) {
    if (how == GlDrop::Delete)
        for (auto& [features, p] : programs_) glDeleteProgram(p.program);
    programs_.clear();
    current_ = 0;
}

WorldProgram& WorldShader::compile(unsigned features, std::string& error) {
    std::string defines;
    if (features & kNightLights)
        defines += "#define NIGHT_LIGHTS\n#define LAMPS " + std::to_string(NightLights::kLamps) + "\n#define HEADS " +
                   std::to_string(NightLights::kHeads) + "\n";
    if (features & kWorldUv) defines += "#define WORLD_UV\n";
    if (features & kGlowUntinted) defines += "#define GLOW_UNTINTED\n";
    if (features & kUnlit) defines += "#define UNLIT\n";
    if (features & kRadial) defines += "#define RADIAL\n";
    if (features & kPlain) defines += "#define PLAIN\n";
    if (features & kGroundSlab) defines += "#define SLAB\n";
    // Both stages see every feature: the vertex stage lights and passes
    // what the pixel stage of the same variant reads.
    const std::string vertex = defines + kWorldVs;
    const std::string source = defines + kWorldFs;
    WorldProgram& p = programs_[features];
    const GLuint g = p.program = buildProgram(vertex.c_str(), source.c_str(), error);
    if (!g) return p;
    p.model = at(g, "uModel");
    p.viewProj = at(g, "uViewProj");
    p.normalMat = at(g, "uNormalMat");
    p.color = at(g, "uColor");
    p.texOffset = at(g, "uTexOffset");
    p.tile = at(g, "uTile");
    p.lightDir = at(g, "uLightDir");
    p.lightColor = at(g, "uLightColor");
    p.ambient = at(g, "uAmbient");
    p.fogColor = at(g, "uFogColor");
    p.fog = at(g, "uFog");
    p.eye = at(g, "uEye");
    p.tex = at(g, "uTex");
    p.average = at(g, "uAverage");
    p.lamps = at(g, "uLamps");
    p.heads = at(g, "uHeads");
    p.headDirs = at(g, "uHeadDirs");
    p.lampColor = at(g, "uLampColor");
    p.headColor = at(g, "uHeadColor");
    return p;
}

// The two variants most of the world uses are built at start-up, so a
// broken shader shows at once; the rest on first use.
bool WorldShader::build(std::string& error) {
    return compile(0, error).program && compile(kWorldUv, error).program;
}

void WorldShader::beginFrame(const Lighting& l, const glm::mat4& viewProj) {
    light_ = l;
    viewProj_ = viewProj;
    ++frame_;
    current_ = 0;
}

const WorldProgram* WorldShader::use(unsigned features) {
    auto it = programs_.find(features);
    std::string error;
    WorldProgram& p = it != programs_.end() ? it->second : compile(features, error);
    if (!p.program) return nullptr;
    if (current_ != p.program) {
        glUseProgram(p.program);
        current_ = p.program;
    }
    if (p.frame != frame_) {
        p.frame = frame_;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3fv(p.lightDir, 1, glm::value_ptr(light_.lightDir));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(light_.lightColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(light_.ambient));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(light_.fogColor));
        glUniform2f(p.fog, light_.fogNear, light_.fogFar);
        glUniform3fv(p.eye, 1, glm::value_ptr(light_.eye));
        glUniform1i(p.tex, 0);
        if (p.lamps >= 0 || p.heads >= 0) {  // a slab reads only the headlights
            const NightLights& n = light_.lights;
            glUniform4fv(p.lamps, NightLights::kLamps, glm::value_ptr(n.lamps[0]));
            glUniform4fv(p.heads, NightLights::kHeads, glm::value_ptr(n.heads[0]));
            glUniform3fv(p.headDirs, NightLights::kHeads, glm::value_ptr(n.headDirs[0]));
            glUniform3fv(p.lampColor, 1, glm::value_ptr(n.lampColor));
            glUniform3fv(p.headColor, 1, glm::value_ptr(n.headColor));
        }
    }
    return &p;
}

}  // namespace dl::fe
