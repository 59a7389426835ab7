#include "frontend/WorldShader.h"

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

// A dome of view directions around the camera, from the zenith down to
// kSkyLowest below the horizon, drawn at the far plane's depth. A pixel's
// interpolated point on a flat face of the dome lies on its own view ray,
// so normalising it gives that ray exactly. Below the dome the sky is one
// colour (see skyBelowDome), which the frame's clear paints for free.
const char* kSkyVs = R"(
in vec3 aPos;
uniform mat4 uViewProjRot;
out vec3 vRay;
void main() {
    vRay = aPos;
    vec4 p = uViewProjRot * vec4(aPos, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.999999, p.w);
}
)";

const char* kSkyFs = R"(
in vec3 vRay;
uniform vec3 uZenith; uniform vec3 uHorizon; uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 col = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
    col = d.y < 0.0 ? mix(uHorizon, uHorizon * SKY_BELOW, clamp(-d.y / SKY_LOWEST, 0.0, 1.0)) : col;
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s; float s4 = s2 * s2; float s8 = s4 * s4;
#ifdef NIGHT
    float s32 = s8 * s8 * s8 * s8;
    float s1024 = s32 * s32;
    s1024 *= s1024;
    // Stars: a cell of a fine grid on the view sphere lights when its
    // hash is high, brightest in its middle.
    vec3 q = d * 220.0;
    vec3 cell = floor(q);
    vec3 h3 = fract(cell * vec3(0.1031, 0.1030, 0.0973));
    h3 += dot(h3, h3.yzx + 33.33);
    float h = fract((h3.x + h3.y) * h3.z);
    vec3 f = fract(q) - 0.5;
    float star = step(0.992, h) * clamp(1.0 - dot(f, f) * 6.0, 0.0, 1.0);
    col += vec3(0.9, 0.92, 1.0) * star * (0.5 + 0.5 * fract(h * 97.0)) * clamp(d.y * 6.7, 0.0, 1.0);
    col += vec3(0.9, 0.92, 0.85) * smoothstep(0.9993, 0.9996, s) + vec3(0.12, 0.14, 0.22) * s32 * s8;
#else
    float s512 = s8 * s8;
    s512 *= s512 * s8;
    s512 *= s512;
    col += vec3(1.0, 0.9, 0.6) * (s512 * s512 * 2.0 + s8 * s4 * 0.25);
#endif
    fragColor = vec4(col, 1.0);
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

void SkyShader::drop(GlDrop how) {
    if (how == GlDrop::Delete) {
        for (const SkyProgram* p : {&day_, &night_})
            if (p->program) glDeleteProgram(p->program);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
    }
    *this = SkyShader{};
}

bool SkyShader::build(std::string& error) {
    for (const bool night : {false, true}) {
        const std::string fs = std::string(night ? "#define NIGHT\n" : "") + "#define SKY_BELOW " +
                               std::to_string(kSkyBelow) + "\n#define SKY_LOWEST " + std::to_string(kSkyLowest) +
                               "\n" + kSkyFs;
        SkyProgram& p = night ? night_ : day_;
        p.program = buildProgram(kSkyVs, fs.c_str(), error);
        if (!p.program) return false;
        p.viewProjRot = at(p.program, "uViewProjRot");
        p.zenith = at(p.program, "uZenith");
        p.horizon = at(p.program, "uHorizon");
        p.sunDir = at(p.program, "uSunDir");
    }
    buildDome();
    return true;
}

// Rings of directions from kSkyLowest below the horizon up, closed by a fan
// at the zenith. The rings are closer together near the horizon, where the
// sky's colour changes fastest; each chord between two points of the lowest
// ring dips below it, so no direction above it is left uncovered.
void SkyShader::buildDome() {
    constexpr int kAround = 24;
    const float rings[] = {-kSkyLowest, -0.12f, -0.04f, 0.f, 0.04f, 0.1f, 0.2f, 0.35f, 0.55f, 0.78f, 0.93f};
    auto dir = [&](float y, int i) {
        const float a = 6.2831853f * static_cast<float>(i % kAround) / kAround;
        const float r = std::sqrt(1.f - y * y);
        return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    std::vector<Vec3> v;
    const int n = static_cast<int>(std::size(rings));
    for (int k = 0; k + 1 < n; ++k)
        for (int i = 0; i < kAround; ++i) {
            const Vec3 a = dir(rings[k], i), b = dir(rings[k], i + 1), c = dir(rings[k + 1], i), d = dir(rings[k + 1], i + 1);
            v.insert(v.end(), {a, b, d, a, d, c});
        }
    for (int i = 0; i < kAround; ++i) v.insert(v.end(), {dir(rings[n - 1], i), dir(rings[n - 1], i + 1), kUp});
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vec3)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    count = static_cast<GLsizei>(v.size());
}

}  // namespace dl::fe
