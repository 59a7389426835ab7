// The tracker's obstacle rays and navigator against a real physics world:
// which hits count, the sides they steer to, and the navigator's
// destination over the road.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "opponents/Ostrel_AI.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {
namespace {

constexpr Vec4 kRed{1.f, 0.f, 0.f, 1.f};

// The direction of a ray `degrees` to the right of +z, for a vehicle facing +z.
Vec3 rayDirection(float degrees) {
    // Sine goes to x and cosine to z, so 0 degrees gives +z and 90 gives +x. At -25 the result is
    // about (-0.42, 0, 0.91), ahead and to the left.
    return {std::sin(glm::radians(degrees)), 0.f, std::cos(glm::radians(degrees))};
}

// Builds one vehicle at the origin and lets each test place obstacles around it. As the pivot is
// also at the origin, a wall's distance from the origin is the length at which a ray meets it.
class OstrelAIRaysTest : public ::testing::Test {
protected:
    test::Bench bench;
    GameObject* car = nullptr;
    Ostrel_AI* tracker = nullptr;

    // The physics world goes in before a test loads its scene, so the colliders made there have a
    // world to belong to.
    void SetUp() override { bench.engine->setPhysics(std::make_unique<PhysicsWorld>(*bench.engine)); }

    // The vehicle at the origin facing +z, its front axle over its origin (the pivot);
    // `extra` adds what stands around it.
    void build(const std::function<void(Scene&)>& extra) {
        bench.load("Race", [&](Scene& s) {
            GameObject* holder = s.createObject("Waypoints");
            auto* container = holder->addComponent<WaypointContainer>();
            GameObject* w = s.createObject("Waypoint", holder);
            // Far enough ahead that these short runs don't pass it. The height of 7 shows that the
            // navigator gets the waypoint's position unflattened.
            w->transform().setPosition({0.f, 7.f, 300.f});
            container->waypoints.push_back(w);
            car = s.createObject("Quad");
            car->setLayer(layers::Vehicle);
            auto* controller = car->addComponent<VehicleController>();
            GameObject* wheel = s.createObject("WheelFL", car);
            wheel->transform().setLocalPosition({-0.6f, 0.35f, 0.f});  // the axle over the origin
            controller->wheels[VehicleController::FrontLeft] = wheel;
            tracker = car->addComponent<Ostrel_AI>();
            extra(s);
        });
    }
    // A wall facing the ray `degrees` to the right, its front face `distance` from the origin.
    static GameObject* wallAcross(Scene& s, GameObject* parent, float degrees, float distance, float width,
                                  bool trigger = false) {
        GameObject* o = s.createObject("Wall", parent);
        o->setLayer(trigger ? layers::Trigger : layers::Wall);
        // The wall is 1 thick and placed by its centre, so half of that is added: for a distance
        // of 10 the centre lies at 10.5 and the front face at 10.
        o->transform().setPosition(rayDirection(degrees) * (distance + 0.5f));
        // Turned by the ray's own angle, so the face stands square to the ray and the hit distance
        // is the one asked for.
        o->transform().setEulerAngles({0.f, degrees, 0.f});
        auto* c = o->addComponent<Collider>();
        c->size = {width, 4.f, 1.f};
        c->isTrigger = trigger;
        return o;
    }
    std::size_t redLines() const {
        std::size_t n = 0;
        // The comparison adds 1 for a red line and 0 otherwise. The tests use the red lines as the
        // number of rays whose hit counted.
        for (const DebugLine& l : bench.engine->debugLines()) n += l.color == kRed;
        return n;
    }
};

TEST_F(OstrelAIRaysTest, WhatTheRaysMeetDecidesTheSuggestion) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject* car)> place;
        float rayInput;
        bool raycasting;
        std::size_t red;
    };
    // At 10 of 20 half the weight is left, so a wide ray of weight 0.5 gives 0.25, positive for a
    // left hit and negative for a right one. The 4-wide walls at 25 degrees miss the tight rays,
    // 18 degrees away. The 6-wide wall reaches 3 to each side, which catches the tight rays, about
    // 1.2 off centre, but not the wide ones, about 4.7 off. The equal tight hits cancel to 0 while
    // raycasting stays true.
    const Case cases[] = {
        {"a wall across the wide left ray at 10 of 20",
         [](Scene& s, GameObject*) { wallAcross(s, nullptr, -25.f, 10.f, 4.f); }, 0.25f, true, 1},
        {"a wall across the wide right ray at 10 of 20",
         [](Scene& s, GameObject*) { wallAcross(s, nullptr, 25.f, 10.f, 4.f); }, -0.25f, true, 1},
        {"a wall straight ahead across both tight rays",
         [](Scene& s, GameObject*) { wallAcross(s, nullptr, 0.f, 10.f, 6.f); }, 0.f, true, 2},
        {"a trigger volume (a coin)",
         [](Scene& s, GameObject*) { wallAcross(s, nullptr, -25.f, 10.f, 4.f, true); }, 0.f, false, 0},
        {"a trigger in front of a wall: nothing is looked for behind it",
         [](Scene& s, GameObject*) {
             // The trigger at 6 is met first and doesn't count. The solid wall at 10 would give
             // 0.25 if the ray went on past it.
             wallAcross(s, nullptr, -25.f, 6.f, 4.f, true);
             wallAcross(s, nullptr, -25.f, 10.f, 4.f);
         },
         0.f, false, 0},
        {"part of its own vehicle",
         [](Scene& s, GameObject* self) { wallAcross(s, self, -25.f, 10.f, 4.f); }, 0.f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // build calls this after it has made the car, so the name lookup finds the vehicle to use
        // as a parent.
        build([&](Scene& s) { c.place(s, s.findByName("Quad")); });
        bench.frames(1, 0.02f);
        // The tolerance is wider than for the bare weighing, as the distance here comes from a ray
        // cast against a collider.
        EXPECT_NEAR(tracker->rayInput, c.rayInput, 2e-3f);
        EXPECT_EQ(tracker->raycasting, c.raycasting);
        EXPECT_FALSE(tracker->ignoreWaypointNow);
        EXPECT_EQ(redLines(), c.red);
    }
}

TEST_F(OstrelAIRaysTest, LayersOutsideTheMaskAreNotSeen) {
    // At 2 units the wall reaches 0.3 to each side of the tight left ray. The nearest other ray,
    // 14 degrees away, passes about 0.5 from its centre, so one ray alone can hit.
    build([](Scene& s) { wallAcross(s, nullptr, -7.f, 2.f, 0.6f); });
    tracker->obstacleLayers = static_cast<std::int32_t>(layerBit(layers::Road));
    bench.frames(1, 0.02f);
    EXPECT_FALSE(tracker->raycasting);

    // The same scene is kept and just the mask changes, so the tracker has to read the mask anew
    // in a later step.
    tracker->obstacleLayers = static_cast<std::int32_t>(layerBit(layers::Wall));
    bench.frames(1, 0.02f);
    EXPECT_TRUE(tracker->raycasting);
    // A tight ray weighs 1, and 1 - 2/20 leaves 0.9. That is above 0.5, hence the override below.
    EXPECT_NEAR(tracker->rayInput, 0.9f, 2e-3f);  // tight left, 2 of 20
    EXPECT_TRUE(tracker->ignoreWaypointNow);
}

TEST_F(OstrelAIRaysTest, TheNavigatorIsSentToTheWaypointOnlyOverTheRoad) {
    for (bool road : {false, true}) {
        SCOPED_TRACE(road ? "over the road" : "off the road");
        build([&](Scene& s) {
            if (!road) return;
            GameObject* o = s.createObject("Road");
            o->setLayer(layers::Road);
            // The road is 1 thick, so its top is at -0.5, under the vehicle. It reaches 20 along
            // z, far short of the waypoint at 300: what matters is the road beneath the vehicle,
            // not beneath the waypoint.
            o->transform().setPosition({0.f, -1.f, 0.f});
            o->addComponent<Collider>()->size = {40.f, 1.f, 40.f};
        });
        bench.frames(1, 0.02f);
        EXPECT_EQ(tracker->navigator->hasDestination, road);
        if (road) {
            EXPECT_EQ(tracker->navigator->destination, (Vec3{0.f, 7.f, 300.f}));
        }
    }
}

}  // namespace
}  // namespace dl
