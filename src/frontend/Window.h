#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0
// when the desktop one cannot be had), resizable, high-DPI aware, vsync on,
// with a fullscreen toggle.

#include <memory>
#include <string>

struct SDL_Window;

namespace dl::fe {

struct PixelSize {
    int w = 0, h = 0;
};

class Window {
public:
    // The window, or null with a one-line reason in `error`.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // Pixels to draw into (larger than the window's size on high-DPI screens).
    PixelSize drawable() const;
    // The window in the units mouse events use.
    PixelSize logical() const;
    void toggleFullscreen();
    void swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace dl::fe
