#pragma once
// The browser build's side of the page (web/shell.js holds the other): the
// browser's frame callback runs the game's frames, and the page's calls
// (its driver, the back gesture, the page hidden or shown, the phone's
// accelerometer and rotation, lasting storage failing) reach the game as
// the desktop's SDL events would. Everything here is for the browser build;
// on the desktop only `screenAngle` and `fitCanvas` are asked, and they do
// nothing.

#include <functional>
#include <optional>
#include <string>

namespace dl {
class Engine;
}

namespace dl::fe::page {

struct Hooks {
    std::function<bool()> frame;  // one frame; false once the run is over
    std::function<std::string(const std::string&)> drive;  // set when the page drives
    std::function<int()> end;     // the run is over: let go of everything; the exit code
};

// Hands the game to the page and never comes back: its frames come from the
// browser's frame callback (none when the page drives it), and its end is
// told to the page (Module.onGameEnd), which offers to start again.
[[noreturn]] void run(Hooks hooks);

// The screen's rotation as the page last told it (0, 90, 180 or 270
// degrees); nothing on the desktop or before the page has said.
std::optional<int> screenAngle();

// Makes the canvas's pixels its size on the page times the device's pixel
// ratio, held to `maxPixelRatio`, so that a phone with a ratio of 3 does
// not shade nine pixels for each one the page lays out. Called every frame.
void fitCanvas(float maxPixelRatio);
// The page in full screen, or out of it (F11, Alt+Enter).
void toggleFullscreen();

// The canvas's size in pixels; false when there is no canvas.
bool canvasPixels(int& w, int& h);

// The browser's forms of the system's services: web pages open in a new
// tab (window.open, behind the page opener's own http(s) check), and shared
// text goes to the Web Share API where the browser has it, else to the
// clipboard with a short note on the page.
void provideBrowserServices(Engine& engine);

}  // namespace dl::fe::page
