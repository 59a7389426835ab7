#pragma once
// The five vehicles a crossing line tells apart, by the tag of the object
// that enters it: the player, then the four opponent slots. Each has a
// stored place and a stored finish time.

#include <array>
#include <string_view>

#include "data/Keys.h"

namespace dl {

struct RaceSlot {
    std::string_view tag;
    std::string_view placeKey;  // int
    std::string_view timeKey;   // float seconds; only the finish line writes it
};

inline constexpr std::array<RaceSlot, 5> kRaceSlots{{
    {"Player", keys::PlayerPosition, keys::playertime},
    {"AI1", keys::A1Position, keys::a1},
    {"AI2", keys::A2Position, keys::a2},
    {"AI3", keys::A3Position, keys::a3},
    {"AI4", keys::A4Position, keys::a4},
}};

}  // namespace dl
