#pragma once
// The five vehicles a crossing line tells apart, by the tag of the object
// that enters it: the player, then the four opponent slots. Each slot's
// place and finish time are the race outcome's of the same slot.

#include <array>
#include <string_view>

#include "data/RaceOutcome.h"

namespace dl {

struct RaceSlot {
    std::string_view tag;
};

inline constexpr std::array<RaceSlot, RaceOutcome::kRacers> kRaceSlots{{
    {"Player"},
    {"AI1"},
    {"AI2"},
    {"AI3"},
    {"AI4"},
}};

}  // namespace dl
