// Bikes thrown at the race's walls and over its kerbs: a glancing hit keeps
// most of the speed and turns the bike along the wall, a steeper one keeps
// less, only a head-on one stops it; no hit bounces the bike back across the
// road, lifts it up the wall or tips it. A bike over the road's edge rolls
// on over the verge and back.

#include <gtest/gtest.h>

#include "vehicles/WallStretch.h"

namespace dl {
namespace {

using test::WallStretch;

constexpr float kmh(float v) { return v / 3.6f; }
constexpr float kStart = 2.f;  // where runs start along the straight

TEST(WallTest, HitsKeepSpeedByHowGlancingTheyAre) {
    struct Case {
        const char* name;
        float x, degrees, speed, steer;
        float minKept, maxKept;    // lowest speed after the hit over the speed before it
        float maxHeadingOff;       // degrees from the wall's direction a second after
    };
    const Case cases[] = {
        {"an 18 degree graze", 4.f, 18.f, kmh(70.f), 0.f, 0.75f, 1.f, 8.f},
        {"a 20 degree hit", 4.f, 20.f, kmh(70.f), 0.f, 0.75f, 1.f, 8.f},
        {"a 20 degree hit, steering on into the wall", 6.5f, 20.f, kmh(70.f), 1.f, 0.6f, 1.f, 12.f},
        {"a 45 degree hit", 0.f, 45.f, kmh(70.f), 0.f, 0.4f, 1.f, 12.f},
        {"a head-on hit", 0.f, 90.f, kmh(60.f), 0.f, 0.f, 0.1f, 180.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallStretch s;
        s.launch(c.x, kStart, c.degrees, c.speed);
        s.hold(1.f, c.steer);
        const WallStretch::Run r = s.runIntoWall(2.f, 1.f);
        ASSERT_TRUE(r.hit);
        EXPECT_GT(r.before, c.speed * 0.9f);
        EXPECT_GE(r.lowest / r.before, c.minKept);
        EXPECT_LE(r.lowest / r.before, c.maxKept);
        EXPECT_LE(std::abs(r.headingAfter), c.maxHeadingOff) << "heading " << r.headingAfter;
        // Not a pinball, not a ramp, not a tumble.
        EXPECT_LT(r.awayFromWall, 2.f);
        EXPECT_LT(r.highest, 0.4f);
        EXPECT_GT(r.lowestUp, 0.85f);
    }
}

// Full lock at speed turns the bike into the wall at near 60 degrees within
// a second; it loses what went into the wall, not the rest, and with the
// lock still held scrapes on along the wall, gaining speed, as one hit.
TEST(WallTest, FullLockIntoTheWallScrapesAlongIt) {
    WallStretch s;
    s.launch(0.f, kStart, 0.f, kmh(65.f));
    s.hold(1.f, 1.f);
    const WallStretch::Run r = s.runIntoWall(1.5f, 1.5f);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(r.lowest, kmh(20.f));
    EXPECT_GT(r.after, r.lowest + 1.f);
    EXPECT_LT(std::abs(r.headingAfter), 10.f);
    EXPECT_EQ(s.vc->wallHits(), 1);
    EXPECT_GT(r.lowestUp, 0.85f);
    EXPECT_LT(r.awayFromWall, 2.f);
}

// Over the road's edge onto the verge, along it, and back: crawling or
// quick, the bike never stops, and it is on the road again after.
TEST(WallTest, TheRoadsEdgeNeverHoldsABike) {
    struct Case {
        const char* name;
        float speed;
    };
    const Case cases[] = {{"crawling", 2.f}, {"at a trot", 8.f}, {"quick", kmh(70.f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallStretch s;
        s.launch(WallStretch::kRoadEdge - 2.f, kStart, 25.f, c.speed);
        s.hold(c.speed < 5.f ? 0.4f : 0.f, 0.f);
        float slowest = 1e9f;
        bool overTheEdge = false;
        // Out until its centre is over the kerb, then back in.
        for (int k = 0; k < 400 && !(overTheEdge && s.position().x < WallStretch::kRoadEdge - 3.f); ++k) {
            s.steps(1);
            if (!overTheEdge && s.position().x > WallStretch::kRoadEdge + 0.3f) {
                overTheEdge = true;
                s.hold(c.speed < 5.f ? 0.4f : 0.f, -1.f);
            }
            if (overTheEdge) slowest = std::min(slowest, s.flatSpeed());
        }
        EXPECT_TRUE(overTheEdge);
        EXPECT_LT(s.position().x, WallStretch::kRoadEdge - 3.f);
        EXPECT_GT(slowest, c.speed * 0.4f);
        EXPECT_GT(s.vc->transform().up().y, 0.9f);
    }
}

// Parked astride the road's edge, the bike pulls away onto the road.
TEST(WallTest, ABikeAstrideTheEdgePullsAwayFromIt) {
    WallStretch s;
    s.launch(WallStretch::kRoadEdge + 0.2f, kStart, 0.f, 0.f);
    s.hold(1.f, -0.3f);
    for (int k = 0; k < 75; ++k) {
        s.steps(1);
        if (s.position().x < WallStretch::kRoadEdge - 1.5f) s.hold(1.f, 0.f);
    }
    EXPECT_GT(s.flatSpeed(), 8.f);
    EXPECT_LT(s.position().x, WallStretch::kRoadEdge - 1.f);
    EXPECT_FALSE(s.vc->offRoadSurface()) << s.position().x;
}

}  // namespace
}  // namespace dl
