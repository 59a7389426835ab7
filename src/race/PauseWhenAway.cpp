// The race pauses itself when the player goes away. The pause button is
// pressed only where the player could press it: in the race's first
// moments the loading overlay covers it (then the instructions over their
// see-through backdrop), and a race paused then would never start. So the
// press waits for them to go, if the player is still away; after the
// background it waits whatever the focus does, so a player coming back
// finds the race on its pause panel. Each frame's last look is in the late
// hooks, so the frame after the cover goes runs paused.

#include "race/Pause.h"

#include "platform/engine/GameObject.h"

namespace dl {

void Pause::applicationPause(bool paused) {
    if (!paused) return;  // coming back leaves the race paused; the player resumes it
    inBackground_ = true;
    pauseWhenAway();
}

void Pause::applicationFocus(bool focused) {
    away_ = !focused;
    pauseWhenAway();
}

void Pause::lateUpdate() { pauseWhenAway(); }

void Pause::pauseWhenAway() {
    if ((away_ || inBackground_) && pressPause() != PressResult::NotYet) away_ = inBackground_ = false;
}

Pause::PressResult Pause::pressPause() {
    if (!pauseButton || !pauseButton->gameObject().activeInHierarchy()) return PressResult::NothingToPause;
    if (PauseSetting && PauseSetting->activeInHierarchy()) return PressResult::NothingToPause;
    const bool covered = (LoadingPanl && LoadingPanl->isActiveAndEnabled()) ||
                         (TransparentPanel && TransparentPanel->activeInHierarchy());
    if (!pauseButton->interactable || covered) return PressResult::NotYet;
    pauseButton->click();
    return PressResult::Pressed;
}

}  // namespace dl
