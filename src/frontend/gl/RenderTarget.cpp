#include "frontend/gl/RenderTarget.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace dl::fe {

namespace {

constexpr GLenum kDepthFormat = GL_DEPTH_COMPONENT24;

struct ColorBits {
    GLint r = 0, g = 0, b = 0, a = 0;
};

// The bits per channel of the window's back buffer (named GL_BACK_LEFT in
// desktop GL, GL_BACK in ES).
ColorBits windowBits() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum back = glIsEs() ? GL_BACK : GL_BACK_LEFT;
    ColorBits c;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &c.r);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &c.g);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &c.b);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &c.a);
    return c;
}

// The sized renderbuffer format with those bits; 0 when there is none.
GLenum formatFor(const ColorBits& c) {
    struct Known {
        ColorBits bits;
        GLenum format;
    };
    static constexpr Known kKnown[] = {{{8, 8, 8, 0}, GL_RGB8},     {{8, 8, 8, 8}, GL_RGBA8},
                                       {{5, 6, 5, 0}, GL_RGB565},   {{10, 10, 10, 2}, GL_RGB10_A2},
                                       {{5, 5, 5, 1}, GL_RGB5_A1},  {{4, 4, 4, 4}, GL_RGBA4}};
    for (const Known& k : kKnown)
        if (k.bits.r == c.r && k.bits.g == c.g && k.bits.b == c.b && k.bits.a == c.a) return k.format;
    return 0;
}

// The most samples a renderbuffer of `format` takes. ES lists them per
// format (a format may take fewer than GL_MAX_SAMPLES); desktop GL 3.3 has
// only the one limit.
GLint maxSamplesOf(GLenum format) {
    GLint n = 0;
    if (glIsEs())
        glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, 1, &n);
    else
        glGetIntegerv(GL_MAX_SAMPLES, &n);
    return n;
}

}  // namespace

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
}

void RenderTarget::drop(GlDrop how) {
    if (how == GlDrop::Delete) release();
    fbo_ = color_ = depth_ = 0;
    offscreen_ = false;
    colorFormat_ = 0;  // a new context may have another format and limits
    maxSamples_ = 0;
}

// Once: a window of a format with no renderbuffer to match keeps RGBA8,
// which ES cannot resolve into it, so it goes without multisampling.
void RenderTarget::chooseFormat() {
    const ColorBits bits = windowBits();
    colorFormat_ = formatFor(bits);
    if (!colorFormat_) {
        colorFormat_ = GL_RGBA8;
        diagnostic(LogLevel::Warning, "the window's colour format (" + std::to_string(bits.r) + "/" +
                                          std::to_string(bits.g) + "/" + std::to_string(bits.b) + "/" +
                                          std::to_string(bits.a) +
                                          " bits) has no matching buffer; the 3D view is drawn without multisampling");
        return;
    }
    maxSamples_ = std::min(maxSamplesOf(colorFormat_), maxSamplesOf(kDepthFormat));
}

PixelSize RenderTarget::begin(PixelSize window, float scale, int samples) {
    if (!colorFormat_) chooseFormat();
    samples = std::min(samples, maxSamples_);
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
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, colorFormat_, want.w, want.h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, kDepthFormat, want.w, want.h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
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
