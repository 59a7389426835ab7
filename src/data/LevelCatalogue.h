#pragma once
// The 50 levels. Each fixes its race mode, scenery, sky, track set,
// direction and variant once and for all.

#include <array>
#include <cstdint>
#include <optional>

namespace dl {

enum class RaceMode { Classic, TimeTrial, OneVsOne, Elimination };
enum class Scenery { ModernEnvDay, ModernEnvNight, GreenEnvDay };
enum class Sky { SkyboxSunny, SkyboxNight };
enum class TrackSet { Modern, Green };
enum class Direction { Forward, Backward };

struct LevelEntry {
    std::int32_t level;
    RaceMode mode;
    Scenery scenery;
    Sky sky;
    TrackSet set;
    Direction direction;
    int variant;  // 0 to 3, element of the track array
};

inline constexpr int kLevelCount = 50;

// The entry of a level number, or nothing outside 1 to 50.
std::optional<LevelEntry> levelEntry(std::int32_t level);
// The mode of a level number; nothing outside 1 to 50.
std::optional<RaceMode> levelMode(std::int32_t level);
const std::array<LevelEntry, kLevelCount>& levelCatalogue();

// Opponents that start in a mode: 1 for One vs One, else 4.
constexpr int opponentsIn(RaceMode m) { return m == RaceMode::OneVsOne ? 1 : 4; }
// Time Trial and Elimination run the clock down from 90 s.
constexpr bool countsDown(RaceMode m) { return m == RaceMode::TimeTrial || m == RaceMode::Elimination; }
const char* modeName(RaceMode m);

}  // namespace dl
