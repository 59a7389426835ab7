#pragma once
// What the window does when the phone's system tells the app something:
// it is going to the background or coming back, it is being closed, it is
// short of memory, or its GL context was lost. One table, so the whole
// lifecycle reads in one place and a test needs no phone.

#include <cstdint>

namespace dl::fe {

struct AppEventActions {
    bool pauseRace = false;    // tell the game the app went away: the race pauses on its panel
    bool backInFront = false;  // tell the game the app is back: the race stays paused
    bool pauseAudio = false;
    bool resumeAudio = false;
    bool save = false;         // write out what waits (the OS may end the app unasked)
    bool quit = false;         // end the session as closing the window does
    bool trimCaches = false;   // drop what comes back by itself as it is drawn
    bool rebuildGl = false;    // the GL objects went with the old context
    bool any() const {
        return pauseRace || backInFront || pauseAudio || resumeAudio || save || quit || trimCaches || rebuildGl;
    }
};

// The actions for an SDL event type; none for any other event.
AppEventActions appEventActions(std::uint32_t sdlEventType);

}  // namespace dl::fe
