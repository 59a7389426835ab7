// The keys the game reads arrive under the engine's codes (a phone's back
// key as Escape), and the frame summary's percentiles are nearest-rank.

#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/FrameStats.h"
#include "frontend/KeyMap.h"
#include "platform/engine/Engine.h"

namespace dl::fe {
namespace {

TEST(KeyMapTest, DrivingAndMenuKeysMapToTheEngineCodes) {
    const std::pair<int, std::optional<int>> cases[] = {
        {SDLK_UP, key::UpArrow},      {SDLK_LEFT, key::LeftArrow}, {SDLK_w, 'w'},
        {SDLK_LSHIFT, key::LeftShift}, {SDLK_SPACE, key::Space},   {SDLK_ESCAPE, key::Escape},
        {SDLK_RETURN, key::Return},   {SDLK_KP_ENTER, key::Return}, {'A', 'a'},
        {SDLK_F11, std::nullopt},     {SDLK_CAPSLOCK, std::nullopt}, {SDLK_AC_BACK, key::Escape},
    };
    for (const auto& [sdl, engine] : cases) EXPECT_EQ(engineKeyFor(sdl), engine) << sdl;
    // A phone's back key by its scancode alone, whatever key code a layout gives it.
    EXPECT_EQ(engineKeyFor(SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK), key::Escape);
    EXPECT_EQ(engineKeyFor(SDLK_AC_BACK, SDL_GetScancodeFromKey(SDLK_AC_BACK)), key::Escape);
    EXPECT_EQ(engineKeyFor(SDLK_w, SDL_SCANCODE_W), 'w');
}

TEST(FrameStatsTest, PercentilesAreNearestRank) {
    FrameStats none;
    EXPECT_EQ(none.percentile(50), 0.0);
    FrameStats s;
    for (int i = 1; i <= 100; ++i) s.add(i);
    EXPECT_EQ(s.percentile(50), 50.0);
    EXPECT_EQ(s.percentile(99), 99.0);
    EXPECT_EQ(s.percentile(100), 100.0);
    EXPECT_EQ(s.percentile(0), 1.0);
    FrameStats one;
    one.add(7.5);
    EXPECT_EQ(one.percentile(99), 7.5);
}

}  // namespace
}  // namespace dl::fe
