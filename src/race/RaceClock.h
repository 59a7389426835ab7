#pragma once
// The race clock the recording and the ghost share: scaled seconds since the
// frame in which the player's bike was released at the start.

#include "platform/vehicles/VehicleController.h"

namespace dl {

struct RaceClock {
    bool released = false;
    float seconds = 0.f;

    // Once a frame, after the frame's delayed calls (the release is one).
    void tick(const VehicleController* bike, float dt) {
        if (released) seconds += dt;
        else released = bike && bike->canControl;
    }
};

}  // namespace dl
