// The keys the game reads arrive under the engine's codes, and the frame
// summary's percentiles are nearest-rank.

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
        {SDLK_F11, std::nullopt},     {SDLK_CAPSLOCK, std::nullopt},
    };
    for (const auto& [sdl, engine] : cases) EXPECT_EQ(engineKeyFor(sdl), engine) << sdl;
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
