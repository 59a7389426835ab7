#pragma once
// Flat drawing in window pixels (origin top left): rounded rectangles with
// an optional border, circles, and textured quads (text from the text
// atlas, the track map). Quads are queued in batches, one per pipeline and
// texture, and drawn at end() from one vertex buffer: a quad joins the
// latest batch it can share unless a quad queued after that batch overlaps
// it, so what is drawn over what stays as called, and a whole screen of
// widgets costs a handful of draw calls.

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "frontend/gl/Window.h"
#include "platform/engine/Math.h"

namespace dl::fe {

struct PxRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

// A texture's rectangle, in texture coordinates (0 to 1).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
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
    // Lets go of its programs and buffer; init() makes them again.
    void drop(GlDrop how);
    void begin(PixelSize viewport);
    void box(PxRect r, const BoxStyle& style);
    void rect(PxRect r, Vec4 color) { box(r, BoxStyle{color}); }
    void circle(Vec2 centre, float radius, Vec4 fill, float border = 0.f, Vec4 borderColor = {});
    // `uv` of a texture, its colour multiplied by `tint`.
    void image(PxRect r, GLuint texture, Vec4 tint, UvRect uv = {});
    // Multiplies the alpha of everything queued from now on (0 to 1), so a
    // group of shapes and text fades as one; begin() sets it back to 1.
    void setOpacity(float opacity) { opacity_ = std::clamp(opacity, 0.f, 1.f); }
    // Draws what was queued since begin.
    void end();
    // Draw calls of the frame: queued so far, or drawn once end() is done
    // (for the renderer's benchmark and the tests).
    int drawCalls() const { return static_cast<int>(batches_.size()); }

private:
    struct Pipeline {
        GLuint program = 0, vao = 0;
        GLint viewport = -1, tex = -1;
    };
    // box: untextured quads; rounded: textured ones; plain: square,
    // borderless textured quads on whole pixels; flat: those untextured.
    enum class Kind { Box, Rounded, Plain, Flat };
    // One draw call; `texture` 0 for the untextured kinds.
    struct Batch {
        Kind kind;
        GLuint texture = 0;
        std::vector<float> vertices;
        std::vector<PxRect> rects;
        PxRect bounds;
    };
    bool build(Pipeline& p, const char* vs, const char* fs, std::string& error);
    void quad(PxRect r, GLuint texture, UvRect uv, const BoxStyle& style);
    Batch& batchFor(PxRect r, Kind kind, GLuint texture);
    const Pipeline& pipeline(Kind kind) const;
    void drawBatches();
    Pipeline box_, rounded_, plain_, flat_;
    GLuint vbo_ = 0;
    PixelSize view_;
    float opacity_ = 1.f;
    std::vector<Batch> batches_;
    std::vector<float> upload_;
};

}  // namespace dl::fe
