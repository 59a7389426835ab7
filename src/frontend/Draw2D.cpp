/*
 * Gathers 2D boxes and textured images as vertices in one list and draws them over the window's
 * framebuffer in the order they were asked for. box(), circle() and image() all end in quad(),
 * which appends two triangles and first calls flush() when the texture or the kind of shader
 * changes. flush() uploads the list and draws it with one of three programs fed from the same
 * vertex buffer. init() must succeed before drawing, and each frame then runs begin(), the shapes
 * and end(), which draws the last batch.
 */
#include "frontend/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dl::fe {

namespace {

// Per vertex: position (px), position inside the quad from its centre (px),
// texture coordinate, half size, fill, border colour, and radius, border
// width and shade.
constexpr int kFloatsPerVertex = 2 + 2 + 2 + 2 + 4 + 4 + 3;

// Pixels count from the top left with y down, so y is flipped for clip space: in an 800 by 600
// viewport, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kVs = R"(
in vec2 aPos; in vec2 aLocal; in vec2 aUv; in vec2 aHalf; in vec4 aFill; in vec4 aBorderColor; in vec3 aShape;
uniform vec2 uViewport;
out vec2 vLocal; out vec2 vUv; out vec2 vHalf; out vec4 vFill; out vec4 vBorderColor; out vec3 vShape;
void main() {
    vLocal = aLocal; vUv = aUv; vHalf = aHalf; vFill = aFill; vBorderColor = aBorderColor; vShape = aShape;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// A rounded box by its signed distance; texture and fill multiply.
const char* kFs = R"(
in vec2 vLocal; in vec2 vUv; in vec2 vHalf; in vec4 vFill; in vec4 vBorderColor; in vec3 vShape;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    float r = min(vShape.x, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float inside = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vFill * texture(uTex, vUv);
    c.rgb *= 1.0 + vShape.z * (0.5 - vUv.y) * 2.0;
    if (vShape.y > 0.0) c = mix(c, vBorderColor, clamp(d + vShape.y + 0.5, 0.0, 1.0));
    fragColor = vec4(c.rgb, c.a * inside);
}
)";

// Quads with square corners, no border and no shade that cover whole
// pixels (full-screen dims, text, flat bars): every pixel centre lies inside,
// so the rounded box's coverage is 1 and the colour is fill times texture.
// Skipping the distance sum (and, for flat colours, the texture) matters on
// a software GPU, where a full-screen dim costs milliseconds a frame.
const char* kPlainVs = R"(
in vec2 aPos; in vec2 aUv; in vec4 aFill;
uniform vec2 uViewport;
out vec2 vUv; out vec4 vFill;
void main() {
    vUv = aUv; vFill = aFill;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* kPlainFs = R"(
in vec2 vUv; in vec4 vFill;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vFill * texture(uTex, vUv); }
)";

// The same without a texture: a flat colour (dims, bars).
const char* kFlatFs = R"(
in vec2 vUv; in vec4 vFill;
out vec4 fragColor;
void main() { fragColor = vFill; }
)";

// A fractional edge needs the rounded shader's soft coverage: with x at 10.5 the edge runs through
// pixel centres, where that shader gives 0.5 and the plain ones would give 1 or nothing.
bool wholePixels(PxRect r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) && r.h == std::floor(r.h);
}

struct Attribute {
    const char* name;
    int size;
};
// Order and sizes must match the floats quad() writes and add up to kFloatsPerVertex (19). Offsets
// are summed from here, so aFill starts after 8 floats, at byte 32.
constexpr Attribute kAttributes[] = {{"aPos", 2},  {"aLocal", 2}, {"aUv", 2},   {"aHalf", 2},
                                     {"aFill", 4}, {"aBorderColor", 4}, {"aShape", 3}};

}  // namespace

Draw2D::~Draw2D() { drop(GlDrop::Delete); }

// Any mode but Delete makes no GL call and just forgets the names. The zero checks let this run
// after an init() that stopped halfway.
void Draw2D::drop(GlDrop how) {
    if (how == GlDrop::Delete) {
        if (white_) glDeleteTextures(1, &white_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        for (Pipeline* p : {&rounded_, &plain_, &flat_}) {
            if (p->vao) glDeleteVertexArrays(1, &p->vao);
            if (p->program) glDeleteProgram(p->program);
        }
    }
    // With the names zeroed, a second drop, such as the destructor's, deletes nothing.
    white_ = vbo_ = batchTexture_ = 0;
    rounded_ = plain_ = flat_ = Pipeline{};
    vertices_.clear();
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
    // glVertexAttribPointer records the buffer bound at that moment, so vbo_ must exist and be
    // bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::size_t offset = 0;
    for (const Attribute& a : kAttributes) {
        const GLint at = glGetAttribLocation(p.program, a.name);
        if (at >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(at));
            glVertexAttribPointer(static_cast<GLuint>(at), a.size, GL_FLOAT, GL_FALSE,
                                  kFloatsPerVertex * sizeof(float), reinterpret_cast<const void*>(offset));
        }
        // The offset advances even for an attribute this program lacks (location -1), because the
        // shared vertex still holds its floats.
        offset += static_cast<std::size_t>(a.size) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

// On failure, whatever was already made stays in the members until drop() frees it.
bool Draw2D::init(std::string& error) {
    glGenBuffers(1, &vbo_);
    if (!build(rounded_, kVs, kFs, error) || !build(plain_, kPlainVs, kPlainFs, error) ||
        !build(flat_, kPlainVs, kFlatFs, error))
        return false;
    // One white texel samples as 1, so a box keeps its fill colour in the rounded shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void Draw2D::begin(PixelSize viewport) {
    view_ = viewport;
    calls_ = 0;
    vertices_.clear();
    // image() refuses texture 0, so the first quad always differs from this and sets the batch
    // state; its flush() finds an empty list and returns.
    batchTexture_ = 0;
    batchPlain_ = false;
}

void Draw2D::quad(PxRect r, GLuint texture, const BoxStyle& s) {
    const bool plain = s.radius <= 0.f && s.border <= 0.f && s.shade == 0.f && wholePixels(r);
    // This must come before the two assignments below, since flush() reads the old batch's texture
    // and kind.
    if (texture != batchTexture_ || plain != batchPlain_) flush();
    batchTexture_ = texture;
    batchPlain_ = plain;
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    // Each corner doubles as the texture coordinate, with v = 0 at the top. Less 0.5 and times the
    // size it gives the position from the centre: -20 to 20 for a 40 pixel width.
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        const float v[kFloatsPerVertex] = {r.x + c[0] * r.w, r.y + c[1] * r.h,
                                           (c[0] - 0.5f) * r.w, (c[1] - 0.5f) * r.h,
                                           c[0], c[1], hw, hh,
                                           s.fill.r, s.fill.g, s.fill.b, s.fill.a,
                                           s.borderColor.r, s.borderColor.g, s.borderColor.b, s.borderColor.a,
                                           s.radius, s.border, s.shade};
        vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
    }
}

void Draw2D::flush() {
    if (vertices_.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, view_.w, view_.h);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The white texture marks a plain quad as untextured, so the flat program can skip sampling.
    const Pipeline& p = !batchPlain_ ? rounded_ : batchTexture_ == white_ ? flat_ : plain_;
    glUseProgram(p.program);
    glUniform2f(p.viewport, static_cast<float>(view_.w), static_cast<float>(view_.h));
    // The flat program has no uTex; its location is -1, which GL ignores.
    glUniform1i(p.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
    ++calls_;
    vertices_.clear();
}

// A box with a clear fill still draws if it has a border, which gives an outline.
void Draw2D::box(PxRect r, const BoxStyle& s) {
    if (r.w <= 0 || r.h <= 0 || (s.fill.a <= 0.f && s.border <= 0.f)) return;
    quad(r, white_, s);
}

// A square whose corner radius is half its side: for radius 10 the shader's distance becomes the
// length from the centre minus 10.
void Draw2D::circle(Vec2 c, float radius, Vec4 fill, float border, Vec4 borderColor) {
    box({c.x - radius, c.y - radius, radius * 2, radius * 2}, BoxStyle{fill, radius, border, borderColor, 0.f});
}

// Only the texture's name is kept until the batch is drawn, so the texture must live until then.
void Draw2D::image(PxRect r, GLuint texture, Vec4 tint) {
    if (r.w <= 0 || r.h <= 0 || !texture || tint.a <= 0.f) return;
    quad(r, texture, BoxStyle{tint, 0.f, 0.f, {}, 0.f});
}

// Blending is switched off again here, but the depth test stays disabled as flush() left it.
void Draw2D::end() {
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace dl::fe
