#pragma once
// The game in a window: the engine's frames driven by SDL events and drawn
// with OpenGL, with sound, driving controls and the local ads on screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dl {
class Engine;
}

namespace dl::fe {

class AudioOut;
class Window;

// What a test sees of the running window once a frame is drawn, before it
// is shown: the game, the window and its sound, and two doors into the loop.
class FrameView {
public:
    virtual Engine& engine() = 0;
    virtual Window& window() = 0;
    virtual const AudioOut& audio() const = 0;
    // Handles the SDL events waiting now, as the next frame would first.
    virtual void handleEvents() = 0;
    // Draws the game again as it stands, without stepping it.
    virtual void redraw() = 0;

protected:
    ~FrameView() = default;
};

struct FrontEndOptions {
    int width = 1280, height = 720;
    // A PNG of the window is written here after `after` seconds of game
    // time (fixed 1/60 s frames, so the picture does not depend on the
    // machine's speed), and the game ends.
    std::string screenshot;
    double after = 3.0;
    // Buttons clicked by name, one every half second from the start, as a
    // person would: how a screenshot reaches the garage or an ad. The name
    // "CloseAd" closes the full-screen ad on show.
    std::vector<std::string> clicks;
    // A script played as a person would, with taps and keys (see Play.h); the
    // game ends when it does, with 1 when a line's wait ran out.
    std::string play;
    // "auto", "desktop" or "es" (see GlApi in Window.h); empty: $DUSTLINE_GL, else auto.
    std::string gl;
    bool frameStats = false;  // frame-time percentiles on exit
    // The mix is written here in game time (fixed 1/60 s frames) instead of
    // played (see SoundTape.h).
    std::string recordSound;
    bool fullscreen = false;
    // Tests: called with every frame once it is drawn (fixed 1/60 s frames,
    // as for screenshots); false ends the run with 0.
    std::function<bool(FrameView&)> afterFrame;
    // Replays: given each display frame's real time, runs the engine's
    // frames itself (none while paused, several when fast), and hears every
    // key instead of the game.
    std::function<void(Engine&, float)> runFrames;
    std::function<void(Engine&, int, bool)> takeKey;
    // The browser page's driver: when set, no frame runs on its own; the
    // page hands over command lines, each answered by this, and the scene
    // is drawn after every one.
    std::function<std::string(FrameView&, const std::string&)> drive;
};

// Opens the window, then makes the game with `makeGame` (null: it said why
// and the run ends with 2) and runs it until the window closes or the game
// quits. Returns the process exit code: 2 when no window can be opened (the
// reason and the headless alternative are printed in one line, and for a
// bad `gl`), and 3 when GL errors were found with $DUSTLINE_GL_CHECK=fail.
// In the browser the page's frame callback runs the frames: this returns
// only when the window cannot be had, and the run's end exits the program.
int runWindow(const std::function<std::unique_ptr<Engine>()>& makeGame, const FrontEndOptions& options);

}  // namespace dl::fe
