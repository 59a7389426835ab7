// The level catalogue's table and lookup.

#include <gtest/gtest.h>

#include <map>

#include "data/LevelCatalogue.h"

namespace dl {
namespace {

// Checks the catalogue from three sides: totals and ranges over the whole table, numbers that must
// find nothing, and a few levels compared field by field. The totals notice a changed mode or sky
// anywhere but not two levels swapped; the sample rows pin particular levels down.
TEST(LevelCatalogue, HoldsFiftyLevelsInOrderWithTheExpectedMixOfModesAndSkies) {
    std::map<RaceMode, int> modes;
    int night = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        auto e = levelEntry(n);
        // Asserts rather than expects, because the lines below dereference the entry.
        ASSERT_TRUE(e);
        EXPECT_EQ(e->level, n);
        EXPECT_GE(e->variant, 0);
        EXPECT_LE(e->variant, 3);
        // The scenery always belongs to the track set driven.
        EXPECT_EQ(e->set == TrackSet::Modern, e->scenery != Scenery::GreenEnvDay) << n;
        ++modes[e->mode];
        // Adds 1 for a night sky and 0 otherwise. The sky is what counts, not the scenery, so
        // level 16 is included although its scenery is a day one.
        night += e->sky == Sky::SkyboxNight;
    }
    // The four counts add up to 50 (23 + 11 + 7 + 9), which leaves no level for another mode.
    EXPECT_EQ(modes[RaceMode::Classic], 23);
    EXPECT_EQ(modes[RaceMode::OneVsOne], 11);
    EXPECT_EQ(modes[RaceMode::TimeTrial], 7);
    EXPECT_EQ(modes[RaceMode::Elimination], 9);
    EXPECT_EQ(night, 15);
}

TEST(LevelCatalogue, NumbersOutsideOneToFiftyHaveNoEntry) {
    // 0 and 51 lie just past the two ends. The extreme values catch a lookup that does arithmetic
    // before its range check: INT32_MIN - 1 overflows.
    for (int n : {0, -3, 51, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(levelEntry(n)) << n;
        EXPECT_FALSE(levelMode(n)) << n;
    }
}

TEST(LevelCatalogue, SampleEntries) {
    struct Case {
        int level;
        RaceMode mode;
        Scenery scenery;
        Sky sky;
        TrackSet set;
        Direction dir;
        int variant;
    };
    // Between them the rows cover the four modes, variants 0 to 3 and both directions.
    const Case cases[] = {
        {1, RaceMode::Classic, Scenery::ModernEnvDay, Sky::SkyboxSunny, TrackSet::Modern, Direction::Forward, 0},
        {3, RaceMode::OneVsOne, Scenery::ModernEnvDay, Sky::SkyboxSunny, TrackSet::Modern, Direction::Forward, 1},
        {4, RaceMode::Classic, Scenery::ModernEnvNight, Sky::SkyboxNight, TrackSet::Modern, Direction::Forward, 2},
        {7, RaceMode::Elimination, Scenery::ModernEnvDay, Sky::SkyboxSunny, TrackSet::Modern, Direction::Forward, 3},
        {9, RaceMode::TimeTrial, Scenery::GreenEnvDay, Sky::SkyboxSunny, TrackSet::Green, Direction::Forward, 3},
        {16, RaceMode::Classic, Scenery::ModernEnvDay, Sky::SkyboxNight, TrackSet::Modern, Direction::Forward, 3},
        {44, RaceMode::TimeTrial, Scenery::GreenEnvDay, Sky::SkyboxNight, TrackSet::Green, Direction::Backward, 0},
        {50, RaceMode::Classic, Scenery::ModernEnvDay, Sky::SkyboxNight, TrackSet::Modern, Direction::Forward, 2},
    };
    for (const Case& c : cases) {
        auto e = levelEntry(c.level);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->mode, c.mode) << c.level;
        EXPECT_EQ(e->scenery, c.scenery) << c.level;
        EXPECT_EQ(e->sky, c.sky) << c.level;
        EXPECT_EQ(e->set, c.set) << c.level;
        EXPECT_EQ(e->direction, c.dir) << c.level;
        EXPECT_EQ(e->variant, c.variant) << c.level;
    }
    // Only level 4 uses the night version of the modern scenery.
    for (int n = 1; n <= kLevelCount; ++n)
        EXPECT_EQ(levelEntry(n)->scenery == Scenery::ModernEnvNight, n == 4) << n;
}

}  // namespace
}  // namespace dl
