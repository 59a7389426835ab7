#pragma once
// The three looks of the race scene: the modern set by day and by night,
// and the green set by day. Each is one object, inactive until a level
// switches it on; it holds the ground and the distant surroundings.

#include "platform/engine/Scene.h"

namespace dl {

struct RaceScenery {
    GameObject* modernDay;
    GameObject* modernNight;
    GameObject* greenDay;
};

RaceScenery buildRaceScenery(Scene& s);

}  // namespace dl
