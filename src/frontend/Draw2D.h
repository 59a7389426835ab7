#pragma once
// Flat drawing in window pixels (origin top left): rounded rectangles with
// an optional border, circles, and textured quads (text). Quads are kept in
// one vertex buffer and drawn together until the texture changes, so a whole
// screen of widgets costs a handful of draw calls.

#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/GlDrop.h"
#include "frontend/Window.h"
#include "platform/engine/Math.h"

namespace dl::fe {

struct PxRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

struct BoxStyle {
    Vec4 fill{1.f};
    float radius = 0.f;
    float border = 0.f;
    Vec4 borderColor{0.f};
    float shade = 0.f;  // top lighter, bottom darker by this much
};

class Draw2D {
public:
    ~Draw2D();
    bool init(std::string& error);
    // Lets go of its programs, buffer and texture; init() makes them again.
    void drop(GlDrop how);
    void begin(PixelSize viewport);
    void box(PxRect r, const BoxStyle& style);
    void rect(PxRect r, Vec4 color) { box(r, BoxStyle{color}); }
    void circle(Vec2 centre, float radius, Vec4 fill, float border = 0.f, Vec4 borderColor = {});
    // A texture whose colour is multiplied by `tint`.
    void image(PxRect r, GLuint texture, Vec4 tint);
    void end();
    // Draw calls since begin (for the renderer's benchmark).
    int drawCalls() const { return calls_; }

private:
    struct Pipeline {
        GLuint program = 0, vao = 0;
        GLint viewport = -1, tex = -1;
    };
    bool build(Pipeline& p, const char* vs, const char* fs, std::string& error);
    void quad(PxRect r, GLuint texture, const BoxStyle& style);
    void flush();
    // plain: square, borderless quads on whole pixels; flat: those untextured
    Pipeline rounded_, plain_, flat_;
    GLuint vbo_ = 0, white_ = 0;
    PixelSize view_;
    std::vector<float> vertices_;
    GLuint batchTexture_ = 0;
    bool batchPlain_ = false;
    int calls_ = 0;
};

}  // namespace dl::fe
