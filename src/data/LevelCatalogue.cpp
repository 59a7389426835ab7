/*
 * Holds the fixed table of levels and answers lookups into it. A level number passes through
 * levelEntry, which checks its range and indexes the table, and levelMode keeps only the mode of
 * that answer. It is all constant data, so no call changes anything or depends on an earlier one.
 * Rows are found by position, so they must stay in level order without gaps: the level field of a
 * row is not compared with the number asked for.
 */
#include "data/LevelCatalogue.h"

namespace dl {

namespace {
// Short names that keep each row on one line. The enums do not convert to one another, so swapped
// columns fail to compile, save for the two plain integers at the ends. Row 8 reads: One vs One,
// modern day scenery, sunny sky, modern tracks run backward, variant 0.
constexpr auto C = RaceMode::Classic, T = RaceMode::TimeTrial, V = RaceMode::OneVsOne,
               E = RaceMode::Elimination;
constexpr auto ModernEnvDay = Scenery::ModernEnvDay, ModernEnvNight = Scenery::ModernEnvNight,
               GreenEnvDay = Scenery::GreenEnvDay;
constexpr auto SkyboxSunny = Sky::SkyboxSunny, SkyboxNight = Sky::SkyboxNight;
constexpr auto M = TrackSet::Modern, G = TrackSet::Green;
constexpr auto F = Direction::Forward, B = Direction::Backward;

// level, mode, scenery, sky, track set, direction, variant
constexpr std::array<LevelEntry, kLevelCount> kCatalogue = {{
    { 1, C, ModernEnvDay, SkyboxSunny, M, F, 0},
    { 2, C, GreenEnvDay, SkyboxSunny, G, F, 0},
    { 3, V, ModernEnvDay, SkyboxSunny, M, F, 1},
    { 4, C, ModernEnvNight, SkyboxNight, M, F, 2},
    { 5, V, GreenEnvDay, SkyboxNight, G, F, 1},
    { 6, C, GreenEnvDay, SkyboxSunny, G, F, 2},
    { 7, E, ModernEnvDay, SkyboxSunny, M, F, 3},
    { 8, V, ModernEnvDay, SkyboxSunny, M, B, 0},
    { 9, T, GreenEnvDay, SkyboxSunny, G, F, 3},
    {10, C, GreenEnvDay, SkyboxNight, G, B, 0},
    {11, E, ModernEnvDay, SkyboxSunny, M, B, 1},
    {12, C, ModernEnvDay, SkyboxSunny, M, B, 2},
    {13, V, GreenEnvDay, SkyboxNight, G, B, 1},
    {14, E, GreenEnvDay, SkyboxSunny, G, B, 2},
    {15, C, ModernEnvDay, SkyboxSunny, M, B, 3},
    {16, C, ModernEnvDay, SkyboxNight, M, F, 3},
    {17, T, GreenEnvDay, SkyboxNight, G, B, 3},
    {18, C, ModernEnvDay, SkyboxSunny, M, F, 2},
    {19, C, ModernEnvDay, SkyboxSunny, M, F, 1},
    {20, T, GreenEnvDay, SkyboxSunny, G, F, 3},
    {21, E, GreenEnvDay, SkyboxSunny, G, F, 2},
    {22, V, ModernEnvDay, SkyboxSunny, M, F, 0},
    {23, C, ModernEnvDay, SkyboxNight, M, B, 3},
    {24, E, GreenEnvDay, SkyboxNight, G, F, 1},
    {25, V, GreenEnvDay, SkyboxSunny, G, F, 0},
    {26, C, GreenEnvDay, SkyboxSunny, G, B, 3},
    {27, T, ModernEnvDay, SkyboxSunny, M, B, 2},
    {28, C, ModernEnvDay, SkyboxSunny, M, B, 1},
    {29, C, GreenEnvDay, SkyboxSunny, G, B, 2},
    {30, V, ModernEnvDay, SkyboxSunny, M, B, 0},
    {31, C, ModernEnvDay, SkyboxNight, M, F, 3},
    {32, V, GreenEnvDay, SkyboxNight, G, B, 1},
    {33, C, GreenEnvDay, SkyboxSunny, G, B, 0},
    {34, E, ModernEnvDay, SkyboxSunny, M, F, 2},
    {35, V, ModernEnvDay, SkyboxSunny, M, F, 1},
    {36, T, GreenEnvDay, SkyboxSunny, G, F, 0},
    {37, C, GreenEnvDay, SkyboxNight, G, F, 1},
    {38, E, ModernEnvDay, SkyboxSunny, M, F, 0},
    {39, C, ModernEnvDay, SkyboxSunny, M, B, 0},
    {40, V, GreenEnvDay, SkyboxNight, G, F, 2},
    {41, E, GreenEnvDay, SkyboxSunny, G, F, 3},
    {42, C, ModernEnvDay, SkyboxSunny, M, B, 1},
    {43, C, ModernEnvDay, SkyboxNight, M, B, 2},
    {44, T, GreenEnvDay, SkyboxNight, G, B, 0},
    {45, C, ModernEnvDay, SkyboxSunny, M, B, 3},
    {46, C, ModernEnvDay, SkyboxSunny, M, F, 0},
    {47, T, GreenEnvDay, SkyboxSunny, G, B, 1},
    {48, E, GreenEnvDay, SkyboxSunny, G, B, 2},
    {49, V, ModernEnvDay, SkyboxSunny, M, F, 1},
    {50, C, ModernEnvDay, SkyboxNight, M, F, 2},
}};
}  // namespace

// The table has static storage, so the reference stays good for the whole run.
const std::array<LevelEntry, kLevelCount>& levelCatalogue() { return kCatalogue; }

// The range is tested before the cast, as level 0 would otherwise become a huge unsigned index.
// Level 1 gives index 0 and level 50 gives index 49, while 0 (none chosen yet) and 51 give
// nothing.
std::optional<LevelEntry> levelEntry(std::int32_t level) {
    if (level < 1 || level > kLevelCount) return std::nullopt;
    return kCatalogue[static_cast<std::size_t>(level - 1)];
}

std::optional<RaceMode> levelMode(std::int32_t level) {
    if (auto e = levelEntry(level)) return e->mode;
    return std::nullopt;
}

// Records::settle stores this text in a record's mode column, so a changed name would differ from
// the rows already saved.
const char* modeName(RaceMode m) {
    switch (m) {
        case RaceMode::Classic: return "Classic";
        case RaceMode::TimeTrial: return "Time Trial";
        case RaceMode::OneVsOne: return "One vs One";
        case RaceMode::Elimination: return "Elimination";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "Classic";
}

}  // namespace dl
