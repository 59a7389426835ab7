#pragma once
// Where the 3D view is drawn: straight into the window, or into an
// offscreen buffer at a lower resolution or with multisampling, then
// copied into the window.
//
// The offscreen colour buffer takes the window's own format (RGB8 for a
// window without alpha, RGBA8 with it, RGB565 on 16-bit screens): OpenGL ES
// resolves a multisampled buffer into the window only between identical
// formats, and desktop GL copies between matching ones without converting.

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "frontend/gl/Window.h"

namespace dl::fe {

class RenderTarget {
public:
    ~RenderTarget();
    // Binds the buffer to draw the 3D view in; returns its size.
    PixelSize begin(PixelSize window, float scale, int samples);
    // Copies it into the window (no-op when drawing straight into it).
    void finish(PixelSize window);
    // Lets go of the buffer; the next begin() makes it again.
    void drop(GlDrop how);

private:
    void release();
    void chooseFormat();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    PixelSize size_;
    int samples_ = 0;
    bool offscreen_ = false;
    GLenum colorFormat_ = 0;  // the window's colour format, once read
    int maxSamples_ = 0;      // the most samples both buffers' formats take
};

}  // namespace dl::fe
