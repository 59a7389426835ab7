#include "frontend/Draw2D.h"

#include <algorithm>

namespace dl::fe {

namespace {

const char* kVs = R"(
uniform vec4 uRect; uniform vec2 uViewport;
out vec2 vLocal; out vec2 vUv;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    vec2 corner = kCorners[gl_VertexID];
    vUv = corner;
    vLocal = (corner - 0.5) * uRect.zw;
    vec2 px = uRect.xy + corner * uRect.zw;
    gl_Position = vec4(px.x / uViewport.x * 2.0 - 1.0, 1.0 - px.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// A rounded box by its signed distance; texture and fill multiply.
const char* kFs = R"(
in vec2 vLocal; in vec2 vUv;
uniform vec4 uRect; uniform vec4 uFill; uniform float uRadius; uniform float uBorder; uniform vec4 uBorderColor;
uniform float uShade; uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 halfSize = uRect.zw * 0.5;
    float r = min(uRadius, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float inside = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = uFill * texture(uTex, vUv);
    c.rgb *= 1.0 + uShade * (0.5 - vUv.y) * 2.0;
    if (uBorder > 0.0) c = mix(c, uBorderColor, clamp(d + uBorder + 0.5, 0.0, 1.0));
    fragColor = vec4(c.rgb, c.a * inside);
}
)";

}  // namespace

Draw2D::~Draw2D() {
    if (white_) glDeleteTextures(1, &white_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool Draw2D::init(std::string& error) {
    program_ = buildProgram(kVs, kFs, error);
    if (!program_) return false;
    rect_ = glGetUniformLocation(program_, "uRect");
    viewport_ = glGetUniformLocation(program_, "uViewport");
    fill_ = glGetUniformLocation(program_, "uFill");
    radius_ = glGetUniformLocation(program_, "uRadius");
    border_ = glGetUniformLocation(program_, "uBorder");
    borderColor_ = glGetUniformLocation(program_, "uBorderColor");
    shade_ = glGetUniformLocation(program_, "uShade");
    tex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport.w, viewport.h);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(viewport_, static_cast<float>(viewport.w), static_cast<float>(viewport.h));
    glUniform1i(tex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void Draw2D::quad(PxRect r) {
    glUniform4f(rect_, r.x, r.y, r.w, r.h);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Draw2D::box(PxRect r, const BoxStyle& s) {
    if (r.w <= 0 || r.h <= 0 || (s.fill.a <= 0.f && s.border <= 0.f)) return;
    glBindTexture(GL_TEXTURE_2D, white_);
    glUniform4f(fill_, s.fill.r, s.fill.g, s.fill.b, s.fill.a);
    glUniform1f(radius_, s.radius);
    glUniform1f(border_, s.border);
    glUniform4f(borderColor_, s.borderColor.r, s.borderColor.g, s.borderColor.b, s.borderColor.a);
    glUniform1f(shade_, s.shade);
    quad(r);
}

void Draw2D::circle(Vec2 c, float radius, Vec4 fill, float border, Vec4 borderColor) {
    box({c.x - radius, c.y - radius, radius * 2, radius * 2}, BoxStyle{fill, radius, border, borderColor, 0.f});
}

void Draw2D::image(PxRect r, GLuint texture, Vec4 tint) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(fill_, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(radius_, 0.f);
    glUniform1f(border_, 0.f);
    glUniform1f(shade_, 0.f);
    quad(r);
}

void Draw2D::end() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace dl::fe
