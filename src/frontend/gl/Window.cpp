#include "frontend/gl/Window.h"

#include "platform/engine/Log.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "frontend/BrowserPage.h"
#include "frontend/gl/Gl.h"

namespace dl::fe {

namespace {

// Lines a run logs about GL errors before it only counts them.
constexpr int kMostErrorLines = 10;

std::optional<GlApi> parseGlApi(const std::string& text) {
    if (text == "auto") return GlApi::Auto;
    if (text == "desktop") return GlApi::Desktop;
    if (text == "es") return GlApi::Es;
    return std::nullopt;
}

void askForContext(bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// The contexts to try, in order: desktop, ES, or desktop then ES.
std::vector<bool> contextsFor(GlApi api) {
    switch (api) {
        case GlApi::Desktop: return {false};
        case GlApi::Es: return {true};
        case GlApi::Auto: break;
    }
    return {false, true};
}

const char* contextName(GlApi api) {
    switch (api) {
        case GlApi::Desktop: return "an OpenGL 3.3 core";
        case GlApi::Es: return "an OpenGL ES 3.0";
        case GlApi::Auto: break;
    }
    return "an OpenGL 3.3 or OpenGL ES 3.0";
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "?";
}

}  // namespace

std::optional<GlApi> chooseGlApi(const std::string& option, std::string& error) {
    const char* env = SDL_getenv("DUSTLINE_GL");
    const bool fromOption = !option.empty();
    const std::string text = fromOption ? option : env && *env ? env : "auto";
    if (auto api = parseGlApi(text)) return api;
    error = std::string(fromOption ? "--gl" : "DUSTLINE_GL") + " takes auto, desktop or es, not \"" + text + "\"";
    return std::nullopt;
}

GlCheck glCheckFromEnvironment() {
    const char* env = SDL_getenv("DUSTLINE_GL_CHECK");
    const std::string v = env ? env : "";
    if (v == "fail") return GlCheck::Fail;
    if (v == "0") return GlCheck::Off;
    if (!v.empty()) return GlCheck::Log;
#ifdef NDEBUG
    return GlCheck::Off;
#else
    return GlCheck::Log;
#endif
}

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& error,
                                     GlApi api) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
#if defined(__linux__)
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL quietly picks a driver that shows nothing; that
    // counts as no display unless it was asked for (tests, screenshots).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to open a window on (set DISPLAY, or SDL_VIDEODRIVER=offscreen to draw without one)";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    for (bool es : contextsFor(api)) {
        askForContext(es);
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (!w->window_) break;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            setGlIsEs(es);
            break;
        }
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_ || !w->context_) {
        error = std::string("could not open ") + contextName(api) + " window (" + SDL_GetError() + ")";
        return nullptr;
    }
#if !defined(__EMSCRIPTEN__)
    SDL_GL_SetSwapInterval(1);  // the browser's frames follow the display by themselves
#endif
    w->check_ = glCheckFromEnvironment();
    if (w->check_ != GlCheck::Off) {
        drainGlErrors();  // whatever making the context left behind is not the game's
        diagnostic(LogLevel::Info,
                   "checking GL errors every frame on " + glString(GL_VERSION) + " (" + glString(GL_RENDERER) + ")");
    }
    return w;
}

Window::~Window() {
    if (context_) checkGl();
    for (void* f : fences_) glDeleteSync(static_cast<GLsync>(f));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::drawable() const {
    PixelSize s;
#if defined(__EMSCRIPTEN__)
    // The canvas's own size: the page holds its pixel ratio below the device's
    // (page::fitCanvas), which SDL does not know of.
    if (page::canvasPixels(s.w, s.h)) return s;
#endif
    SDL_GL_GetDrawableSize(window_, &s.w, &s.h);
    return s;
}

PixelSize Window::logical() const {
    PixelSize s;
    SDL_GetWindowSize(window_, &s.w, &s.h);
    return s;
}

void Window::toggleFullscreen() {
#if defined(__EMSCRIPTEN__)
    page::toggleFullscreen();  // the whole page, so that its cards stay in view
#else
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
#endif
}

void Window::swap() {
    checkGl();
    ++frame_;
    // The browser shows the frame when its frame callback returns, and paces the callbacks.
#if !defined(__EMSCRIPTEN__)
    SDL_GL_SwapWindow(window_);
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(fence);
    while (fences_.size() > kMaxFramesInFlight) waitForOldestFrame();
#endif
}

// SDL keeps the attributes the first context was made with, so the new one
// is of the same kind (core or ES, and its version).
bool Window::recreateContext(std::string& error) {
    for (void* f : fences_) glDeleteSync(static_cast<GLsync>(f));
    fences_.clear();
    SDL_GL_MakeCurrent(window_, nullptr);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = SDL_GL_CreateContext(window_);
    ++generation_;
    if (!context_) {
        error = std::string("could not make a new OpenGL context for the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

void Window::adoptContext() {
    fences_.clear();  // they went with the old context
    context_ = SDL_GL_GetCurrentContext();
    ++generation_;
}

bool Window::checkGl() {
    if (check_ == GlCheck::Off) return true;
    const std::string errors = drainGlErrors();
    if (errors.empty()) return true;
    if (++errorFrames_ <= kMostErrorLines)
        reportGlError("GL error in frame " + std::to_string(frame_) + ": " + errors +
                      (errorFrames_ == kMostErrorLines ? " (later frames' errors are not logged)" : ""));
    return false;
}

// A frame that is not done within a second is let go rather than waited on
// for ever: a stuck driver must not freeze the game's loop.
void Window::waitForOldestFrame() {
    constexpr GLuint64 kOneSecond = 1'000'000'000;
    auto fence = static_cast<GLsync>(fences_.front());
    fences_.pop_front();
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
    glDeleteSync(fence);
}

}  // namespace dl::fe
