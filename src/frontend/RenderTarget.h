#pragma once
// Where the 3D view is drawn: straight into the window, or into an
// offscreen buffer at a lower resolution or with multisampling, then
// copied into the window.

#include "frontend/Gl.h"
#include "frontend/GlDrop.h"
#include "frontend/Window.h"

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
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    PixelSize size_;
    int samples_ = 0;
    bool offscreen_ = false;
    int maxSamples_ = -1;
};

}  // namespace dl::fe
