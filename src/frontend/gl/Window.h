#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0
// when the desktop one cannot be had, or when ES is asked for), resizable,
// high-DPI aware, vsync on, with a fullscreen toggle.
//
// Frames are paced: each swap leaves a fence behind, and a swap waits until
// the frame two swaps back has been drawn, so no more than two frames are
// ever queued. Some drivers (SDL's offscreen one on Mesa's software GL)
// never block at the swap, and without that wait the queued frames pile up
// in memory without bound.
//
// GL errors are checked at every swap in Debug builds and whenever
// $DUSTLINE_GL_CHECK is set (see GlCheck below); Release builds skip the
// check unless asked.

#include <deque>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace dl::fe {

struct PixelSize {
    int w = 0, h = 0;
};

// Which OpenGL to ask for: 3.3 core falling back to ES 3.0 (the default),
// 3.3 core only, or ES 3.0 only.
enum class GlApi { Auto, Desktop, Es };

// The API from `--gl` (`option`, empty when not given), else from
// $DUSTLINE_GL, else Auto; none with a one-line reason in `error` for a
// value that is not "auto", "desktop" or "es".
std::optional<GlApi> chooseGlApi(const std::string& option, std::string& error);

// What the swap does about GL errors: nothing, log them (one line a frame,
// naming the errors), or log them and mark the run as failed. Debug builds
// log by default; $DUSTLINE_GL_CHECK=0, 1 or fail picks one.
enum class GlCheck { Off, Log, Fail };
GlCheck glCheckFromEnvironment();

class Window {
public:
    // The window, or null with a one-line reason in `error`.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& error,
                                        GlApi api = GlApi::Auto);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // Pixels to draw into (larger than the window's size on high-DPI screens).
    PixelSize drawable() const;
    // The window in the units mouse events use.
    PixelSize logical() const;
    void toggleFullscreen();
    // Checks the frame's GL errors (when checking), shows the frame drawn,
    // then waits for the one two frames back.
    void swap();
    // Frames handed to the GL whose drawing may not have finished yet.
    std::size_t framesInFlight() const { return fences_.size(); }
    static constexpr std::size_t kMaxFramesInFlight = 2;

    // A phone may take the GL context away while the app is in the
    // background, and every GL object goes with it. recreateContext() does
    // that on purpose: the context is destroyed and a new one of the same
    // kind made current (false with a one-line reason in `error`).
    // adoptContext() takes the context SDL itself made after losing one
    // (SDL_RENDER_DEVICE_RESET). Either way the generation counts up, and
    // whoever drew with the old context makes its objects again.
    bool recreateContext(std::string& error);
    void adoptContext();
    unsigned contextGeneration() const { return generation_; }
    // Drains the GL's errors now, as the swap does (a run's last frame is
    // not swapped); false when there were any and they were reported.
    bool checkGl();
    // True when checking with GlCheck::Fail found an error: the run fails.
    bool glFailed() const { return check_ == GlCheck::Fail && errorFrames_ > 0; }

private:
    Window() = default;
    void waitForOldestFrame();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::deque<void*> fences_;  // one GLsync per frame in flight, oldest first
    unsigned generation_ = 0;
    GlCheck check_ = GlCheck::Off;
    long frame_ = 0;
    int errorFrames_ = 0;
};

}  // namespace dl::fe
