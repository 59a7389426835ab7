#pragma once
// The sixteen track objects of the race scene: two sets of four layouts,
// each driven forward and backward, with road, walls, racing line, start
// grid, checkpoint, coins and props.

#include <array>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl {

struct RaceVehicles {
    std::vector<GameObject*> playerBikes;   // the five the player can choose
    std::array<GameObject*, 4> opponents{};
};

struct TrackObjects {
    GameObject* direction;             // the set's direction object
    std::vector<GameObject*> tracks;   // variants 0 to 3
};

// The ground of one track along its closed centre line: the road, its
// kerbs, the verge under and beyond them, and a wall either side.
void buildTrackGround(Scene& s, GameObject* track, const std::vector<Vec3>& line, Material* road, Material* kerb,
                      Material* wall);

// Builds one set (0 modern, 1 green) in one direction; every object starts inactive.
TrackObjects buildTrackSet(Scene& s, int set, bool backward, const RaceVehicles& vehicles,
                           Text* checkpointLabel);

}  // namespace dl
