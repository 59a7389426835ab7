// Weighing the six obstacle rays: a counted hit weighs its ray's contact
// weight, falling linearly to 0 at the ray's full length; the sum steers,
// and a sum above 0.5 in size overrides the waypoints.

#include <gtest/gtest.h>

#include <array>

#include "Fixture.h"
#include "opponents/ObstacleRays.h"

namespace dl {
namespace {

enum Ray { WideRight, WideLeft, TightRight, TightLeft, SideRight, SideLeft };

using Readings = std::array<RayReading, kObstacleRays.size()>;

// Wide and tight rays 20 long, side rays 3, as the tracker's defaults.
Readings nothingHit() {
    Readings r;
    for (std::size_t k = 0; k < r.size(); ++k) r[k].length = kObstacleRays[k].reach == RayReach::Side ? 3.f : 20.f;
    return r;
}

TEST(ObstacleRays, HitsWeighByRayAndDistance) {
    struct Case {
        const char* what;
        std::vector<std::pair<Ray, float>> hits;  // ray, distance
        float rayInput;
        bool raycasting, ignoreWaypointNow;
    };
    const Case cases[] = {
        {"nothing", {}, 0.f, false, false},
        {"wide left at 10 of 20", {{WideLeft, 10.f}}, 0.25f, true, false},
        {"wide right at contact", {{WideRight, 0.f}}, -0.5f, true, false},
        {"tight right at contact", {{TightRight, 0.f}}, -1.f, true, true},
        {"both tight at the same distance", {{TightRight, 6.f}, {TightLeft, 6.f}}, 0.f, true, false},
        {"at the ray's full length", {{WideRight, 20.f}}, 0.f, true, false},
        {"side left halfway: exactly 0.5", {{SideLeft, 1.5f}}, 0.5f, true, false},
        {"side left at 1 of 3", {{SideLeft, 1.f}}, 2.f / 3.f, true, true},
        {"right side crowded", {{WideRight, 0.f}, {TightRight, 10.f}}, -1.f, true, true},
        {"everything at contact", {{WideRight, 0.f}, {WideLeft, 0.f}, {TightRight, 0.f}, {TightLeft, 0.f},
                                   {SideRight, 0.f}, {SideLeft, 0.f}}, 0.f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Readings r = nothingHit();
        for (auto [ray, d] : c.hits) r[ray].hitDistance = d;
        const RaySteering s = steeringFrom(r);
        EXPECT_NEAR(s.rayInput, c.rayInput, 1e-6f);
        EXPECT_EQ(s.raycasting, c.raycasting);
        EXPECT_EQ(s.ignoreWaypointNow, c.ignoreWaypointNow);
    }
}

TEST(ObstacleRays, OnlySolidThingsOfOtherVehiclesOrTheTrackCount) {
    test::Bench bench;
    GameObject *self = nullptr, *body = nullptr, *wall = nullptr;
    bench.load("Race", [&](Scene& s) {
        self = s.createObject("Quad");
        body = s.createObject("Body", self);
        wall = s.createObject("Wall");
    });
    auto hit = [](GameObject* collider, GameObject* root, bool trigger) {
        return std::optional<RayHit>{RayHit{collider, root, 4.f, trigger}};
    };
    EXPECT_FALSE(countsAsObstacle(std::nullopt, *self));
    EXPECT_TRUE(countsAsObstacle(hit(wall, wall, false), *self));
    EXPECT_FALSE(countsAsObstacle(hit(wall, wall, true), *self));   // a coin or the finish
    EXPECT_FALSE(countsAsObstacle(hit(body, self, false), *self));  // its own body
    EXPECT_FALSE(countsAsObstacle(hit(self, self, false), *self));
}

}  // namespace
}  // namespace dl
