#pragma once
// What a race scene's vehicles count as they go: skid-mark segments laid
// and nitro bursts started. The vehicles say each new count here; the game
// provides the tally (`engine().service<RaceTally>()`) and decides where the
// counts go. Without one, nothing is told.

#include <cstdint>
#include <functional>

namespace dl {

struct RaceTally {
    std::function<void(std::int32_t)> skidSegments;  // the scene's segments so far
    std::function<void(std::int32_t)> nitroBursts;   // the bursting vehicle's bursts so far
};

}  // namespace dl
