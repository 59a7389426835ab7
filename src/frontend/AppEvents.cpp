#include "frontend/AppEvents.h"

#include <SDL.h>

namespace dl::fe {

namespace {

// Going away: the race stops where it is and everything reaches the disk,
// as a backgrounded app may be ended without another word. Coming back
// leaves the race paused on its panel; the player resumes it.
constexpr AppEventActions kGoingAway{.pauseRace = true, .pauseAudio = true, .save = true};

constexpr struct {
    std::uint32_t type;
    AppEventActions actions;
} kTable[] = {
    {SDL_APP_WILLENTERBACKGROUND, kGoingAway},
    {SDL_APP_DIDENTERBACKGROUND, kGoingAway},
    {SDL_APP_DIDENTERFOREGROUND, {.backInFront = true, .resumeAudio = true}},
    {SDL_APP_TERMINATING, {.save = true, .quit = true}},
    {SDL_APP_LOWMEMORY, {.trimCaches = true}},
    // SDL made a new context after the old one was lost (Android does this).
    {SDL_RENDER_DEVICE_RESET, {.rebuildGl = true}},
};

}  // namespace

AppEventActions appEventActions(std::uint32_t type) {
    for (const auto& row : kTable)
        if (row.type == type) return row.actions;
    return {};
}

}  // namespace dl::fe
