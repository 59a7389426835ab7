#include "frontend/ui/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dl::fe {

namespace {

// Per vertex: position (px), position inside the quad from its centre (px),
// texture coordinate (for boxes 0 to 1 over the quad, for the shade), half
// size, fill, border colour, and radius, border width and shade.
constexpr int kFloatsPerVertex = 2 + 2 + 2 + 2 + 4 + 4 + 3;

const char* kVs = R"(
in vec2 aPos; in vec2 aLocal; in vec2 aUv; in vec2 aHalf; in vec4 aFill; in vec4 aBorderColor; in vec3 aShape;
uniform vec2 uViewport;
out vec2 vLocal; out vec2 vUv; flat out vec2 vHalf; flat out vec4 vFill; flat out vec4 vBorderColor; flat out vec3 vShape;
void main() {
    vLocal = aLocal; vUv = aUv; vHalf = aHalf; vFill = aFill; vBorderColor = aBorderColor; vShape = aShape;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// A rounded box by its signed distance; texture (kFs) and fill multiply.
// Boxes (kBoxFs) read no texture: on a software GPU a box's filtered
// texture read costs as much as its colour.
const char* kRoundedHead = R"(
in vec2 vLocal; in vec2 vUv; flat in vec2 vHalf; flat in vec4 vFill; flat in vec4 vBorderColor; flat in vec3 vShape;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    float r = min(vShape.x, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float inside = clamp(0.5 - d, 0.0, 1.0);
)";
const char* kRoundedTail = R"(
    c.rgb *= 1.0 + vShape.z * (0.5 - vUv.y) * 2.0;
    if (vShape.y > 0.0) c = mix(c, vBorderColor, clamp(d + vShape.y + 0.5, 0.0, 1.0));
    fragColor = vec4(c.rgb, c.a * inside);
}
)";
const std::string kFs = std::string(kRoundedHead) + "    vec4 c = vFill * texture(uTex, vUv);" + kRoundedTail;
const std::string kBoxFs = std::string(kRoundedHead) + "    vec4 c = vFill;" + kRoundedTail;

// Quads with square corners, no border and no shade that cover whole
// pixels (full-screen dims, text, flat bars): every pixel centre lies inside,
// so the rounded box's coverage is 1 and the colour is fill times texture.
// Skipping the distance sum (and, for flat colours, the texture) matters on
// a software GPU, where a full-screen dim costs milliseconds a frame.
const char* kPlainVs = R"(
in vec2 aPos; in vec2 aUv; in vec4 aFill;
uniform vec2 uViewport;
out vec2 vUv; flat out vec4 vFill;
void main() {
    vUv = aUv; vFill = aFill;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* kPlainFs = R"(
in vec2 vUv; flat in vec4 vFill;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vFill * texture(uTex, vUv); }
)";

// The same without a texture: a flat colour (dims, bars).
const char* kFlatFs = R"(
in vec2 vUv; flat in vec4 vFill;
out vec4 fragColor;
void main() { fragColor = vFill; }
)";

bool wholePixels(PxRect r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) && r.h == std::floor(r.h);
}

struct Attribute {
    const char* name;
    int size;
};
constexpr Attribute kAttributes[] = {{"aPos", 2},  {"aLocal", 2}, {"aUv", 2},   {"aHalf", 2},
                                     {"aFill", 4}, {"aBorderColor", 4}, {"aShape", 3}};

// Whether two quads share a pixel: a pixel is drawn when its centre lies
// inside, so quads that only touch along an edge do not.
bool overlap(PxRect a, PxRect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PxRect unite(PxRect a, PxRect b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

}  // namespace

Draw2D::~Draw2D() { drop(GlDrop::Delete); }

void Draw2D::drop(GlDrop how) {
    if (how == GlDrop::Delete) {
        if (vbo_) glDeleteBuffers(1, &vbo_);
        for (Pipeline* p : {&box_, &rounded_, &plain_, &flat_}) {
            if (p->vao) glDeleteVertexArrays(1, &p->vao);
            if (p->program) glDeleteProgram(p->program);
        }
    }
    vbo_ = 0;
    box_ = rounded_ = plain_ = flat_ = Pipeline{};
    batches_.clear();
}

// A program and a vertex array that feeds it from the shared buffer (each
// program has its own attribute locations).
bool Draw2D::build(Pipeline& p, const char* vs, const char* fs, std::string& error) {
    p.program = buildProgram(vs, fs, error);
    if (!p.program) return false;
    p.viewport = glGetUniformLocation(p.program, "uViewport");
    p.tex = glGetUniformLocation(p.program, "uTex");
    glGenVertexArrays(1, &p.vao);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::size_t offset = 0;
    for (const Attribute& a : kAttributes) {
        const GLint at = glGetAttribLocation(p.program, a.name);
        if (at >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(at));
            glVertexAttribPointer(static_cast<GLuint>(at), a.size, GL_FLOAT, GL_FALSE,
                                  kFloatsPerVertex * sizeof(float), reinterpret_cast<const void*>(offset));
        }
        offset += static_cast<std::size_t>(a.size) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

bool Draw2D::init(std::string& error) {
    glGenBuffers(1, &vbo_);
    return build(box_, kVs, kBoxFs.c_str(), error) && build(rounded_, kVs, kFs.c_str(), error) &&
           build(plain_, kPlainVs, kPlainFs, error) && build(flat_, kPlainVs, kFlatFs, error);
}

void Draw2D::begin(PixelSize viewport) {
    view_ = viewport;
    batches_.clear();
    opacity_ = 1.f;
}

// The latest batch the quad can join: one of its kind and texture with
// nothing queued after it under the quad. Otherwise a new batch, right
// after the last one with something under the quad.
Draw2D::Batch& Draw2D::batchFor(PxRect r, Kind kind, GLuint texture) {
    auto b = batches_.end();
    for (; b != batches_.begin(); --b) {
        Batch& before = *(b - 1);
        if (before.kind == kind && before.texture == texture) {
            before.bounds = unite(before.bounds, r);
            return before;
        }
        if (overlap(before.bounds, r) &&
            std::any_of(before.rects.begin(), before.rects.end(), [&](PxRect q) { return overlap(q, r); }))
            break;
    }
    return *batches_.insert(b, Batch{kind, texture, {}, {}, r});
}

void Draw2D::quad(PxRect r, GLuint texture, UvRect uv, const BoxStyle& s) {
    const bool plain = s.radius <= 0.f && s.border <= 0.f && s.shade == 0.f && wholePixels(r);
    const Kind kind = plain ? (texture ? Kind::Plain : Kind::Flat) : (texture ? Kind::Rounded : Kind::Box);
    Batch& b = batchFor(r, kind, texture);
    b.rects.push_back(r);
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        const float v[kFloatsPerVertex] = {r.x + c[0] * r.w, r.y + c[1] * r.h,
                                           (c[0] - 0.5f) * r.w, (c[1] - 0.5f) * r.h,
                                           c[0] > 0 ? uv.u1 : uv.u0, c[1] > 0 ? uv.v1 : uv.v0, hw, hh,
                                           s.fill.r, s.fill.g, s.fill.b, s.fill.a * opacity_,
                                           s.borderColor.r, s.borderColor.g, s.borderColor.b,
                                           s.borderColor.a * opacity_,
                                           s.radius, s.border, s.shade};
        b.vertices.insert(b.vertices.end(), std::begin(v), std::end(v));
    }
}

const Draw2D::Pipeline& Draw2D::pipeline(Kind kind) const {
    switch (kind) {
        case Kind::Box: return box_;
        case Kind::Rounded: return rounded_;
        case Kind::Plain: return plain_;
        default: return flat_;
    }
}

void Draw2D::box(PxRect r, const BoxStyle& s) {
    if (r.w <= 0 || r.h <= 0 || (s.fill.a <= 0.f && s.border <= 0.f)) return;
    quad(r, 0, {}, s);
}

void Draw2D::circle(Vec2 c, float radius, Vec4 fill, float border, Vec4 borderColor) {
    box({c.x - radius, c.y - radius, radius * 2, radius * 2}, BoxStyle{fill, radius, border, borderColor, 0.f});
}

void Draw2D::image(PxRect r, GLuint texture, Vec4 tint, UvRect uv) {
    if (r.w <= 0 || r.h <= 0 || !texture || tint.a <= 0.f) return;
    quad(r, texture, uv, BoxStyle{tint, 0.f, 0.f, {}, 0.f});
}

// Every batch's vertices in one buffer, uploaded once, then a draw call per
// batch in order.
void Draw2D::end() {
    upload_.clear();
    for (const Batch& b : batches_) upload_.insert(upload_.end(), b.vertices.begin(), b.vertices.end());
    if (!upload_.empty()) drawBatches();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Draw2D::drawBatches() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, view_.w, view_.h);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(float)), upload_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Pipeline* p : {&box_, &rounded_, &plain_, &flat_}) {
        glUseProgram(p->program);
        glUniform2f(p->viewport, static_cast<float>(view_.w), static_cast<float>(view_.h));
        glUniform1i(p->tex, 0);
    }
    GLint first = 0;
    for (const Batch& b : batches_) {
        const Pipeline& p = pipeline(b.kind);
        glUseProgram(p.program);
        if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
        glBindVertexArray(p.vao);
        const auto count = static_cast<GLsizei>(b.vertices.size() / kFloatsPerVertex);
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
    }
}

}  // namespace dl::fe
