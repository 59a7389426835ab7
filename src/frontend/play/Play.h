#pragma once
// A person at the mouse and keyboard, from a script: the whole game played in
// a window with nobody there, through the same events a person's hands make.
// A tap is a mouse press and release at the centre of the widget on screen,
// so it reaches what a person's click reaches (a covered button is not hit);
// keys go down and up as SDL key events; `drive` races with the arrow keys
// only, steering for the next waypoint as a person follows the road.
//
// One command a line, run in order; `#` starts a comment.
//   tap NAME [SECONDS]     when NAME is the top-most widget under its centre
//                          (waits up to SECONDS, 10 by default); CloseAd taps
//                          the full-screen ad's close button once it takes it
//   type TEXT              text typed into the focused field
//   key KEY                a key pressed and released
//   hold KEY SECONDS       a key held down for that long
//   wait SECONDS           nothing for a while
//   until SCENE [SECONDS]  waits until SCENE is loaded (30 s by default)
//   shown NAME [SECONDS]   waits until the object NAME is active (10 s by default)
//   drive [SECONDS]        races with the arrow keys until the race scene ends
//                          (300 s by default)
//   blur                   the window loses the focus (the player looks away)
//   shot FILE              a PNG of the next frame drawn
// Keys: up, down, left, right, w, a, s, d, r (the race's reset), space,
// shift, escape, return, back (a phone's back key). KEY may be several
// keys joined by "+" ("hold up+right 1.5"): pressed together in that
// order, let go together.
// A wait that runs out fails the run, naming the line and what was missing.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/play/PlayScript.h"

namespace dl {
class Engine;
class GameObject;
}  // namespace dl

namespace dl::fe {

class Ui;
class Window;

class ScriptedPlayer {
public:
    // The script's commands, or nothing with `error` naming the bad line.
    static std::optional<ScriptedPlayer> load(const std::string& path, std::string& error);

    enum class Status { Running, Done, Failed };
    // One frame's worth of play at game time `now`: pushes the SDL events
    // that the next frame's event loop handles.
    Status step(Engine& engine, const Ui& ui, const Window& window, double now);
    const std::string& failure() const { return failure_; }
    // The file a `shot` line asked for, once, for the frame just drawn.
    std::optional<std::string> takeShot();

private:
    bool run(const PlayLine& line, Engine& engine, const Ui& ui, const Window& window, double now);
    bool tap(const PlayLine& line, Engine& engine, const Ui& ui, const Window& window);
    void drive(Engine& engine, double now);
    void setKey(SDL_Keycode key, bool down);
    void fail(const PlayLine& line, const std::string& why, const Engine& engine);

    std::vector<PlayLine> lines_;
    std::size_t next_ = 0;
    double started_ = -1.0;      // when the current line began
    double pauseUntil_ = 0.0;    // a person's pace between commands
    std::vector<SDL_Keycode> held_;
    std::optional<std::string> shot_;
    std::string failure_;

    // The keyboard driver's own state.
    int waypoint_ = -1;
    double stuckSince_ = -1.0, reverseUntil_ = -1.0;
};

}  // namespace dl::fe
