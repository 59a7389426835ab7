#include "frontend/world/Sky.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <string>

namespace dl::fe {

namespace {

// The dome's colour is worked out at its vertices: the gradient changes
// slowly but for its steep start at the horizon, where the rings crowd, and
// the broad glow round the sun (the moon by night) spans tens of degrees, so
// a vertex every few degrees follows both to within a step of the screen's
// colour depth. Its pixels then only pass the colour on, but for the stars.
const char* kDomeVs = R"(
in vec3 aPos;
uniform mat4 uViewProjRot;
uniform vec3 uZenith; uniform vec3 uHorizon; uniform vec3 uSunDir;
out vec3 vRay; out vec3 vColor;
void main() {
    vec3 d = normalize(aPos);
    vec3 col = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
    col = d.y < 0.0 ? mix(uHorizon, uHorizon * SKY_BELOW, clamp(-d.y / SKY_LOWEST, 0.0, 1.0)) : col;
    float s = max(dot(d, uSunDir), 0.0);
    float s4 = s * s; s4 *= s4;
    float s8 = s4 * s4;
#ifdef NIGHT
    float s32 = s8 * s8; s32 *= s32;
    col += vec3(0.12, 0.14, 0.22) * s32 * s8;
#else
    col += vec3(1.0, 0.9, 0.6) * s8 * s4 * 0.25;
#endif
    vRay = aPos;
    vColor = col;
    vec4 p = uViewProjRot * vec4(aPos, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.999999, p.w);
}
)";

const char* kDomeFs = R"(
in vec3 vRay; in vec3 vColor;
out vec4 fragColor;
void main() {
    vec3 col = vColor;
#ifdef NIGHT
    // Stars: a cell of a fine grid on the view sphere lights when its
    // hash is high, brightest in its middle.
    vec3 d = normalize(vRay);
    vec3 q = d * 220.0;
    vec3 cell = floor(q);
    vec3 h3 = fract(cell * vec3(0.1031, 0.1030, 0.0973));
    h3 += dot(h3, h3.yzx + 33.33);
    float h = fract((h3.x + h3.y) * h3.z);
    vec3 f = fract(q) - 0.5;
    float star = step(0.992, h) * clamp(1.0 - dot(f, f) * 6.0, 0.0, 1.0);
    col += vec3(0.9, 0.92, 1.0) * star * (0.5 + 0.5 * fract(h * 97.0)) * clamp(d.y * 6.7, 0.0, 1.0);
#endif
    fragColor = vec4(col, 1.0);
}
)";

// The cap's vertices are (angle from the sun, angle round it): rings of
// equal angle, so its colour, which depends on that angle alone, is exact
// at every vertex and changes little between two rings.
const char* kCapVs = R"(
in vec3 aPos;
uniform mat4 uViewProjRot;
uniform vec3 uSunDir;
out vec3 vColor;
void main() {
    vec3 side = abs(uSunDir.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t1 = normalize(cross(uSunDir, side));
    vec3 t2 = cross(uSunDir, t1);
    float s = cos(aPos.x);
    vec3 d = s * uSunDir + sin(aPos.x) * (cos(aPos.y) * t1 + sin(aPos.y) * t2);
#ifdef NIGHT
    vColor = vec3(0.9, 0.92, 0.85) * smoothstep(0.9993, 0.9996, s);
#else
    float s8 = s * s; s8 *= s8; s8 *= s8;
    float s40 = s8 * s8; s40 *= s40 * s8;
    float s160 = s40 * s40; s160 *= s160;
    vColor = vec3(1.0, 0.9, 0.6) * s160 * 2.0;
#endif
    vec4 p = uViewProjRot * vec4(d, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.999999, p.w);
}
)";

const char* kCapFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The cap's rings, in degrees from the sun's (the moon's) centre: the sun's
// glow is gone to under a step of colour by 18°; the moon's disc has a soft
// edge between 1.62° and 2.14°.
constexpr float kSunRings[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr float kMoonRings[] = {0.f, 1.f, 1.62f, 1.75f, 1.88f, 2.01f, 2.14f};
constexpr int kCapAround = 32;

// The dome's rings, by the y of their directions, closer together near the
// horizon, where the gradient is steepest; a fan closes it at the zenith.
// clang-format off
constexpr float kDomeRings[] = {-kDomeBottom, -0.01f, 0.f,   0.003f, 0.01f, 0.022f, 0.04f, 0.065f,
                                0.1f,         0.15f,  0.21f, 0.28f,  0.36f, 0.45f,  0.54f, 0.63f,
                                0.72f,        0.8f,   0.87f, 0.93f,  0.97f, 0.99f};
// clang-format on
constexpr int kDomeAround = 48;

GLint at(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

// A band of quads between each two rings, by a point's (ring, step round).
template <typename Point>
std::vector<Vec3> bands(int rings, int around, Point point) {
    std::vector<Vec3> v;
    for (int k = 0; k + 1 < rings; ++k)
        for (int i = 0; i < around; ++i) {
            const Vec3 a = point(k, i), b = point(k, i + 1), c = point(k + 1, i), d = point(k + 1, i + 1);
            v.insert(v.end(), {a, b, d, a, d, c});
        }
    return v;
}

}  // namespace

bool SkyShader::compile(Program& p, const char* vs, const char* fs, bool night, std::string& error) {
    const std::string defines = std::string(night ? "#define NIGHT\n" : "") + "#define SKY_BELOW " +
                                std::to_string(kSkyBelow) + "\n#define SKY_LOWEST " + std::to_string(kSkyLowest) + "\n";
    p.program = buildProgram((defines + vs).c_str(), (defines + fs).c_str(), error);
    if (!p.program) return false;
    p.viewProjRot = at(p.program, "uViewProjRot");
    p.zenith = at(p.program, "uZenith");
    p.horizon = at(p.program, "uHorizon");
    p.sunDir = at(p.program, "uSunDir");
    return true;
}

bool SkyShader::build(std::string& error) {
    for (const int night : {0, 1})
        if (!compile(dome_[night], kDomeVs, kDomeFs, night, error) || !compile(cap_[night], kCapVs, kCapFs, night, error))
            return false;
    buildDome();
    buildCaps();
    return true;
}

void SkyShader::drop(GlDrop how) {
    if (how == GlDrop::Delete) {
        for (const Program* p : {&dome_[0], &dome_[1], &cap_[0], &cap_[1]})
            if (p->program) glDeleteProgram(p->program);
        for (const Mesh* m : {&domeMesh_, &capMesh_[0], &capMesh_[1]}) {
            if (m->vao) glDeleteVertexArrays(1, &m->vao);
            if (m->vbo) glDeleteBuffers(1, &m->vbo);
        }
    }
    *this = SkyShader{};
}

void SkyShader::upload(Mesh& m, const std::vector<Vec3>& v) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vec3)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(v.size());
}

// Each chord between two points of the lowest ring dips below it, so no
// direction above it is left uncovered.
void SkyShader::buildDome() {
    const int n = static_cast<int>(std::size(kDomeRings));
    auto point = [&](int k, int i) {
        const float y = k < n ? kDomeRings[k] : 1.f;
        const float a = 6.2831853f * static_cast<float>(i % kDomeAround) / kDomeAround;
        const float r = std::sqrt(std::max(0.f, 1.f - y * y));
        return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    upload(domeMesh_, bands(n + 1, kDomeAround, point));
}

void SkyShader::buildCaps() {
    auto cap = [](const float* rings, int n) {
        return bands(n, kCapAround, [&](int k, int i) {
            return Vec3{glm::radians(rings[k]), 6.2831853f * static_cast<float>(i % kCapAround) / kCapAround, 0.f};
        });
    };
    upload(capMesh_[0], cap(kSunRings, static_cast<int>(std::size(kSunRings))));
    upload(capMesh_[1], cap(kMoonRings, static_cast<int>(std::size(kMoonRings))));
}

void SkyShader::use(const Program& p, const SkyLook& look) {
    glUseProgram(p.program);
    glUniformMatrix4fv(p.viewProjRot, 1, GL_FALSE, glm::value_ptr(look.viewProjRot));
    glUniform3fv(p.zenith, 1, glm::value_ptr(look.zenith));
    glUniform3fv(p.horizon, 1, glm::value_ptr(look.horizon));
    glUniform3fv(p.sunDir, 1, glm::value_ptr(look.sun));
}

// The dome first; the cap adds its disc to the dome's colour.
void SkyShader::draw(const SkyLook& look) const {
    const int n = look.night ? 1 : 0;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    use(dome_[n], look);
    glBindVertexArray(domeMesh_.vao);
    glDrawArrays(GL_TRIANGLES, 0, domeMesh_.count);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    use(cap_[n], look);
    glBindVertexArray(capMesh_[n].vao);
    glDrawArrays(GL_TRIANGLES, 0, capMesh_[n].count);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace dl::fe
