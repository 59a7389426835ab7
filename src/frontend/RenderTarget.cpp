/*
 * Lets a frame be drawn at another scale or with multisampling, then copies it to the window.
 * begin picks the window itself or an offscreen framebuffer and returns the size to draw at;
 * finish, called after drawing, does the copy if one is needed. The buffers are kept between
 * frames until the size or sample count changes.
 */
#include "frontend/RenderTarget.h"

#include <algorithm>

namespace dl::fe {

// Unless drop has already cleared the names, the context that made them must still be current
// here.
RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
}

// With any value but Delete the names are only forgotten, with no GL call made on them.
void RenderTarget::drop(GlDrop how) {
    if (how == GlDrop::Delete) release();
    fbo_ = color_ = depth_ = 0;
    offscreen_ = false;
    maxSamples_ = -1;  // a new context may allow another number
}

PixelSize RenderTarget::begin(PixelSize window, float scale, int samples) {
    if (maxSamples_ < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    samples = std::min(samples, maxSamples_);
    // Fractions are cut off, and at least one pixel remains: 1280 by 720 at 0.5 gives 640 by 360.
    const PixelSize want{std::max(1, static_cast<int>(window.w * scale)), std::max(1, static_cast<int>(window.h * scale))};
    offscreen_ = samples > 1 || want.w != window.w || want.h != window.h;
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return window;
    }
    if (!fbo_ || want.w != size_.w || want.h != size_.h || samples != samples_) {
        release();
        size_ = want;
        samples_ = samples;
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, want.w, want.h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, want.w,
                                         want.h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // Falls back to drawing straight into the window. Clearing `offscreen_` makes finish do
        // nothing, and as release zeroed `fbo_`, the next begin that needs a buffer tries again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            release();
            offscreen_ = false;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return window;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return size_;
}

void RenderTarget::finish(PixelSize window) {
    if (!offscreen_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisampled buffer resolves at its own size; a smaller one scales up.
    glBlitFramebuffer(0, 0, size_.w, size_.h, 0, 0, window.w, window.h, GL_COLOR_BUFFER_BIT,
                      samples_ > 1 ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dl::fe
