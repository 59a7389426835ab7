// Off the road: on the verge a bike is clearly slower but still drives,
// says it is off the road, throws dust, and can always drive back on.

#include <gtest/gtest.h>

#include <algorithm>

#include "physics/PhysicsScenes.h"
#include "platform/vehicles/DustLayer.h"
#include "platform/vehicles/VehicleSurfaces.h"

namespace dl {
namespace {

using test::PhysicsBench;

constexpr float kRoadHalf = 20.f;  // wide: seconds flat out drift a bike metres sideways

// A straight road along z (x from -20 to 20) with a wide verge on its right.
struct VergeField : PhysicsBench {
    VehicleController* vc = nullptr;
    explicit VergeField(float x) {
        load("Verge", [&](Scene& s) {
            test::flatRoad(s, {0.f, 0.f, 0.f}, {2.f * kRoadHalf, 1.f, 2000.f});
            test::box(s, "Verge", {kRoadHalf + 100.f, -0.5f, 0.f}, {200.f, 1.f, 2000.f}, layers::Verge);
            vc = test::vehicle(s, "Quad", {x, 0.f, -900.f});
        });
        stepSeconds(0.5);
    }
    Vec3 position() const { return vc->transform().position(); }
    // One step steering towards a heading, degrees right of +z.
    void steerFor(float degrees) {
        const Vec3 f = vc->transform().forward();
        const float off = degrees - glm::degrees(std::atan2(f.x, f.z));
        vc->steerInput = std::clamp(off / 20.f, -1.f, 1.f);
        steps(1);
    }
};

// Full throttle for eight seconds on each surface. Flat out on the road the
// bike weaves and bounces, its speed swinging by a tenth from one second to
// the next: the top speed it reaches is compared, not the speed of one instant.
TEST(VergeTest, TheVergeCostsTopSpeedButNotTheBike) {
    struct Run {
        float speed;
        bool offRoad;
        int dust;
    };
    auto run = [](float x) {
        VergeField f(x);
        f.vc->throttleInput = 1.f;
        float top = 0.f;
        for (int k = 0; k < 400; ++k) {  // 8 s
            f.steps(1);
            top = std::max(top, f.vc->speed());
        }
        return Run{top, f.vc->offRoadSurface(), DustLayer::findOrCreate(*f.engine->scene()).thrown()};
    };
    const Run road = run(0.f), verge = run(kRoadHalf + 40.f);
    EXPECT_GT(road.speed, 0.85f * VehicleTuning{}.topSpeed);
    EXPECT_FALSE(road.offRoad);
    EXPECT_EQ(road.dust, 0);
    // Clearly slower, and still well on its way.
    EXPECT_LT(verge.speed, 0.8f * road.speed);
    EXPECT_GT(verge.speed, 0.6f * road.speed);
    EXPECT_TRUE(verge.offRoad);
    EXPECT_GT(verge.dust, 100);
}

// At the verge's top speed, turning back to the road: the bike is on the
// road within seconds and picks up the speed the verge held it from. It
// starts well out on the verge: seconds flat out may drift it metres
// sideways, either way, and by how much changes with the smallest change
// to the physics.
TEST(VergeTest, ABikeOnTheVergeDrivesBackOntoTheRoad) {
    VergeField f(kRoadHalf + 16.f);
    f.vc->throttleInput = 1.f;
    f.stepSeconds(4.0);
    ASSERT_TRUE(f.vc->offRoadSurface());
    const float onVerge = f.vc->speed();
    // Heading 30 degrees left until well on the road, then straight on.
    int steps = 0;
    for (; steps < 250 && f.position().x > kRoadHalf - 4.f; ++steps) f.steerFor(-30.f);
    EXPECT_LT(steps, 250);
    EXPECT_FALSE(f.vc->offRoadSurface());
    float top = 0.f;  // the road's speed, at the top of the bike's weave
    for (int k = 0; k < 200; ++k) {
        f.steerFor(0.f);
        top = std::max(top, f.vc->speed());
    }
    EXPECT_LT(f.position().x, kRoadHalf);
    EXPECT_GT(top, onVerge + 2.f);
}

}  // namespace
}  // namespace dl
