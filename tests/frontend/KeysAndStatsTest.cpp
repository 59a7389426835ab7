// The keys the game reads arrive under the engine's codes (a phone's back
// key as Escape), and the frame summary's percentiles are nearest-rank,
// within half a per cent however many frames there were.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/FrameStats.h"
#include "frontend/input/KeyMap.h"
#include "platform/engine/Engine.h"

namespace dl::fe {
namespace {

TEST(KeyMapTest, DrivingAndMenuKeysMapToTheEngineCodes) {
    // clang-format off
    const std::pair<int, std::optional<int>> cases[] = {
        {SDLK_UP, keycode::UpArrow},       {SDLK_LEFT, keycode::LeftArrow},  {SDLK_w, 'w'},
        {SDLK_LSHIFT, keycode::LeftShift}, {SDLK_SPACE, keycode::Space},     {SDLK_ESCAPE, keycode::Escape},
        {SDLK_RETURN, keycode::Return},    {SDLK_KP_ENTER, keycode::Return}, {'A', 'a'},
        {SDLK_F11, std::nullopt},          {SDLK_CAPSLOCK, std::nullopt},    {SDLK_AC_BACK, keycode::Escape},
    };
    // clang-format on
    for (const auto& [sdl, engine] : cases) EXPECT_EQ(engineKeyFor(sdl), engine) << sdl;
    // A phone's back key by its scancode alone, whatever key code a layout gives it.
    EXPECT_EQ(engineKeyFor(SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK), keycode::Escape);
    EXPECT_EQ(engineKeyFor(SDLK_AC_BACK, SDL_GetScancodeFromKey(SDLK_AC_BACK)), keycode::Escape);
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

// A long session's frames are binned, not kept: percentiles stay within
// half a per cent of the exact ones, the worst exact, whatever the spread.
TEST(FrameStatsTest, ManyFramesKeepTheirPercentilesWithinHalfAPerCent) {
    const struct {
        const char* what;
        double (*time)(int i);
    } cases[] = {
        {"steady with a stall", [](int i) { return i == 777'777 ? 250.0 : 4.0 + (i % 1000) * 0.001; }},
        {"sub-millisecond menu", [](int i) { return 0.2 + (i * 7919LL % 10007) * 1e-5; }},
        {"slow software drawing", [](int i) { return 15.0 + (i * 104729LL % 4999) * 0.01; }},
        // Times under a microsecond share the first bin.
        {"zero and sub-microsecond steps", [](int i) { return i % 3 == 0 ? 0.0 : (i % 3 == 1 ? 0.0005 : 2.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameStats s;
        std::vector<double> all;
        for (int i = 0; i < 1'000'000; ++i) {
            s.add(c.time(i));
            all.push_back(c.time(i));
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(s.count(), all.size());
        for (double p : {0.0, 50.0, 90.0, 99.0}) {
            const double exact = all[std::max<std::size_t>(1, std::ceil(p / 100.0 * all.size())) - 1];
            EXPECT_NEAR(s.percentile(p), exact, std::max(0.005 * std::abs(exact), 1e-3)) << "p" << p;
        }
        EXPECT_EQ(s.percentile(100), all.back());
    }
}

}  // namespace
}  // namespace dl::fe
