// The vehicle on the road: driving and holding still, wheels that stand on
// the road and see nothing else, skid marks only where it slides free on
// the road at speed, and being put back after a fall.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/PhysicsScenes.h"
#include "platform/vehicles/SkidMarkLayer.h"

namespace dl {
namespace {

using test::PhysicsBench;
using test::RoadBench;

TEST(VehicleTest, StandsOnItsFourWheelsWhoseObjectsTouchTheRoad) {
    RoadBench bench;
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    EXPECT_EQ(bench.vc->frontLeftWheel(), bench.vc->wheels[0]);
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(names[w]);
        GameObject* wheel = bench.vc->wheels[static_cast<std::size_t>(w)];
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->name(), names[w]);
        EXPECT_EQ(wheel->parent(), &bench.vc->gameObject());
    }
    // A standing bike still trembles on its springs: from one physics step to
    // the next each wheel's contact, and so its object, moves by up to 3 cm
    // (by how much in a given step differs between x86-64 and arm64). Where
    // the wheel stands is its height over a second of standing; the bike
    // touches the road with every wheel in every step of it.
    constexpr int kSteps = 50;  // one second of 0.02 s physics steps
    float height[4] = {};
    for (int step = 0; step < kSteps; ++step) {
        bench.steps(1);
        for (int w = 0; w < 4; ++w) {
            EXPECT_TRUE(bench.vc->wheelOnGround(w)) << names[w] << " in step " << step;
            height[w] += (bench.vc->wheels[static_cast<std::size_t>(w)]->transform().position().y -
                          bench.vc->wheelRadius) / kSteps;
        }
    }
    for (int w = 0; w < 4; ++w) EXPECT_NEAR(height[w], 0.f, 0.02f) << names[w];
    EXPECT_LT(glm::length(bench.vc->gameObject().getComponent<Rigidbody>()->velocity), 0.05f);
}

TEST(VehicleTest, InputsMoveItOnlyWhileItTakesControl) {
    struct Case {
        const char* name;
        bool canControl;
        float throttle, brake, steer;
        Vec3 minMove, maxMove;  // where it may be after two seconds, nitro held
        int bursts;
    };
    const Case cases[] = {
        {"throttle drives forward", true, 1.f, 0.f, 0.f, {-0.3f, -0.2f, 10.f}, {0.3f, 0.2f, 40.f}, 1},
        {"steering right turns right", true, 1.f, 0.f, 0.5f, {1.f, -0.2f, 5.f}, {40.f, 0.2f, 40.f}, 1},
        {"brake from a standstill reverses", true, 0.f, 1.f, 0.f, {-0.3f, -0.2f, -10.f}, {0.3f, 0.2f, -1.f}, 0},
        {"no control: it holds", false, 1.f, 0.f, 1.f, {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadBench bench;
        const Vec3 start = bench.position();
        bench.vc->canControl = c.canControl;
        bench.vc->throttleInput = c.throttle;
        bench.vc->brakeInput = c.brake;
        bench.vc->steerInput = c.steer;
        bench.vc->boostInput = 2.f;
        bench.stepSeconds(2.0);
        const Vec3 moved = bench.position() - start;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(moved[axis], c.minMove[axis]) << "axis " << axis;
            EXPECT_LE(moved[axis], c.maxMove[axis]) << "axis " << axis;
        }
        EXPECT_EQ(bench.vc->i, c.bursts);
    }
}

// Wheels cast against the road and walls only: a trigger volume standing on
// the road, on any layer, neither lifts the vehicle nor takes its wheels off.
TEST(VehicleTest, DrivesThroughATriggerVolumeWithoutLosingTheRoad) {
    for (int layer : {layers::Trigger, layers::Road}) {
        SCOPED_TRACE(layer);
        RoadBench bench;
        Collider* gate = test::triggerBox(*bench.engine->scene(), "Gate", {0.f, 1.5f, 20.f}, {8.f, 3.f, 6.f});
        gate->gameObject().setLayer(layer);
        bench.vc->throttleInput = 1.f;
        float highest = -1.f;
        int wheelsOff = 0;
        for (int k = 0; k < 150; ++k) {
            bench.steps(1);
            highest = std::max(highest, bench.position().y);
            wheelsOff += 4 - bench.vc->wheelsOnGround();
        }
        EXPECT_GT(bench.position().z, 30.f);  // it went through
        EXPECT_LT(highest, 0.05f);
        EXPECT_EQ(wheelsOff, 0);
    }
}

TEST(VehicleTest, SlidingLaysSkidMarksAndCruisingDoesNot) {
    RoadBench bench;
    SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
    bench.vc->throttleInput = 0.6f;
    bench.stepSeconds(3.0);
    const int beforeCruise = marks.i;
    bench.stepSeconds(2.0);
    EXPECT_EQ(marks.i, beforeCruise);

    bench.vc->throttleInput = 0.f;
    bench.vc->handbrakeInput = 1.f;
    bench.vc->steerInput = 1.f;
    bench.stepSeconds(1.0);
    EXPECT_GT(marks.i, beforeCruise + 4);
    EXPECT_EQ(bench.prefs().getInt("skid"), marks.i);
    EXPECT_FALSE(marks.mesh().empty());
}

// A bike brought to `speed` on the road, then sliding on its locked rear
// wheels for 0.8 s: the marks it lays. A wall on the right of its lane,
// when asked, stands 5 cm off the chassis, and steering a little right all
// along keeps the bike scraping along it.
struct SlideRun {
    const char* name;
    float speed;  // m/s when the handbrake goes on
    bool wall;
    int floorLayer;    // what the wheels stand on
    int fewest, most;  // skid segments laid in the slide
    bool raceOver;     // its race is over: the finish line switched its marks off
};

int marksOfSlide(const SlideRun& run) {
    RoadBench bench({0.f, 0.f, 0.f}, [&](Scene& s) {
        s.findByName("Road")->setLayer(run.floorLayer);
        if (run.wall) test::box(s, "Wall", {0.75f, 0.75f, 100.f}, {0.3f, 1.5f, 400.f}, layers::Wall);
    });
    SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
    bench.vc->laysMarks = !run.raceOver;
    bench.vc->throttleInput = 1.f;
    bench.vc->steerInput = run.wall ? 0.3f : 0.f;
    for (int k = 0; k < 500 && bench.vc->speed() < run.speed; ++k) bench.steps(1);
    const int before = marks.i;
    bench.vc->throttleInput = 0.f;
    bench.vc->handbrakeInput = 1.f;
    bench.vc->steerInput = 0.3f;
    bench.stepSeconds(0.8);
    return marks.i - before;
}

// Only sliding on the road at speed marks it: not a crawl, not a bike
// scraping along a wall, however hard its wheels slide, not wheels on
// anything but the road (the top of a wall), and not once its race is over.
TEST(VehicleTest, OnlySlidingFreeOnTheRoadAtSpeedLaysSkidMarks) {
    const SlideRun runs[] = {
        {"at speed on the open road", 16.f, false, layers::Road, 4, 1000, false},
        {"slowly on the open road", 0.7f * VehicleController::kMarkSpeed, false, layers::Road, 0, 0, false},
        {"at speed pressed against a wall", 16.f, true, layers::Road, 0, 0, false},
        {"at speed on a wall's top", 16.f, false, layers::Wall, 0, 0, false},
        {"at speed on the open road after its finish", 16.f, false, layers::Road, 0, 0, true},
    };
    for (const SlideRun& run : runs) {
        SCOPED_TRACE(run.name);
        const int laid = marksOfSlide(run);
        EXPECT_GE(laid, run.fewest);
        EXPECT_LE(laid, run.most);
    }
}

// A bike brought to 16 m/s on the open road (or left at rest), then driven
// for 1.5 s with these controls: the skid segments it lays. Only a drift
// marks the road: tyres that lose grip along their own line (scrubbing
// wide at full lock, locking under the brake, spinning up from rest) do
// not, however hard they slide.
struct Manoeuvre {
    const char* name;
    bool fromRest;
    float throttle, brake, steer, handbrake;
    int fewest, most;
};

int marksOf(const Manoeuvre& m) {
    RoadBench bench;
    SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
    bench.vc->throttleInput = 1.f;
    for (int k = 0; k < 500 && !m.fromRest && bench.vc->speed() < 16.f; ++k) bench.steps(1);
    const int before = marks.i;
    bench.vc->throttleInput = m.throttle;
    bench.vc->brakeInput = m.brake;
    bench.vc->steerInput = m.steer;
    bench.vc->handbrakeInput = m.handbrake;
    bench.stepSeconds(1.5);
    return marks.i - before;
}

TEST(VehicleTest, OnlyADriftOrTheHandbrakeMarksTheRoad) {
    const Manoeuvre runs[] = {
        {"full lock at full throttle, scrubbing wide", false, 1.f, 0.f, 1.f, 0.f, 0, 0},
        {"full lock off the throttle", false, 0.f, 0.f, -1.f, 0.f, 0, 0},
        {"braking hard in a straight line", false, 0.f, 1.f, 0.f, 0.f, 0, 0},
        {"full throttle from rest", true, 1.f, 0.f, 0.f, 0.f, 0, 0},
        {"a handbrake drift at full lock", false, 0.f, 0.f, 1.f, 1.f, 4, 1000},
        {"a handbrake drift on the throttle", false, 1.f, 0.f, -1.f, 1.f, 4, 1000},
    };
    for (const Manoeuvre& m : runs) {
        SCOPED_TRACE(m.name);
        const int laid = marksOf(m);
        EXPECT_GE(laid, m.fewest);
        EXPECT_LE(laid, m.most);
    }
}

// A put-back bike shoved into a slide at speed (as a rival might) lays no
// marks until two seconds have passed, and marks again after.
TEST(VehicleTest, LaysNoSkidMarksInTheSecondsAfterAReset) {
    RoadBench bench;
    SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
    auto* body = bench.vc->gameObject().getComponent<Rigidbody>();
    auto shovedSlide = [&](double seconds) {
        const int before = marks.i;
        body->setVelocity(bench.vc->transform().forward() * 16.f);
        bench.vc->handbrakeInput = 1.f;
        bench.vc->steerInput = 1.f;
        bench.stepSeconds(seconds);
        bench.vc->handbrakeInput = 0.f;
        bench.vc->steerInput = 0.f;
        return marks.i - before;
    };
    ASSERT_GT(shovedSlide(0.6), 4);  // the shove itself slides and marks
    bench.vc->requestReset();
    EXPECT_EQ(bench.vc->resets, 1);
    bench.stepSeconds(0.2);
    EXPECT_EQ(shovedSlide(0.6), 0) << "0.2 s after the reset";
    bench.stepSeconds(0.6);
    EXPECT_EQ(shovedSlide(0.5), 0) << "1.4 s after the reset";
    bench.stepSeconds(0.3);
    EXPECT_GT(shovedSlide(0.6), 4) << "2.2 s after the reset";
}

// A bike shoved into a handbrake slide at speed straight from a knock by
// another bike (standing so close that the two bodies touch) lays no marks
// for the next second: a bike knocked about in the pack is not drifting.
// The same shove with the other bike well clear marks the road.
TEST(VehicleTest, LaysNoSkidMarksJustAfterAKnockFromAnotherBike) {
    struct Case {
        const char* name;
        float rivalAcross;  // metres to the right of the bike
        int fewest, most;
    };
    for (const Case& c :
         {Case{"knocked by a bike alongside", 0.9f, 0, 0}, Case{"the other bike clear", 6.f, 4, 1000}}) {
        SCOPED_TRACE(c.name);
        RoadBench bench({0.f, 0.f, 0.f}, [&](Scene& s) { test::vehicle(s, "Rival", {c.rivalAcross, 0.f, 0.f}); });
        SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
        const int before = marks.i;
        bench.vc->gameObject().getComponent<Rigidbody>()->setVelocity(bench.vc->transform().forward() * 16.f);
        bench.vc->handbrakeInput = 1.f;
        bench.vc->steerInput = 1.f;
        bench.stepSeconds(0.6);
        EXPECT_GE(marks.i - before, c.fewest);
        EXPECT_LE(marks.i - before, c.most);
    }
}

// Off the end of the road, down below the world, and back on the road:
// at the waypoint it was last near, facing the next; or where it started.
TEST(VehicleTest, FallingBelowTheWorldPutsItBackOnTheRoad) {
    struct Case {
        const char* name;
        bool waypoints;
        Vec3 backAt;
        Vec3 facing;
    };
    const Case cases[] = {
        {"at the last waypoint it passed, facing the next", true, {0.f, 0.f, 0.f}, kForward},
        {"where it started", false, {0.f, 0.f, -15.f}, kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsBench bench;
        VehicleController* vc = nullptr;
        bench.load("Ledge", [&](Scene& s) {
            test::flatRoad(s, {0.f, 0.f, 0.f}, {20.f, 1.f, 40.f});
            if (c.waypoints) test::waypoints(s, {{0.f, 0.f, -10.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}});
            vc = test::vehicle(s, "Quad", {0.f, 0.f, -15.f});
        });
        vc->throttleInput = 1.f;
        for (int k = 0; k < 500 && vc->transform().position().y > -5.f; ++k) bench.steps(1);
        ASSERT_LT(vc->transform().position().y, -5.f);
        vc->throttleInput = 0.f;
        for (int k = 0; k < 500 && vc->transform().position().y < -1.f; ++k) bench.steps(1);
        bench.stepSeconds(1.0);
        EXPECT_NEAR(glm::distance(vc->transform().position(), c.backAt), 0.f, 0.5f);
        EXPECT_GT(glm::dot(vc->transform().forward(), c.facing), 0.99f);
        EXPECT_EQ(vc->wheelsOnGround(), 4);
    }
}

}  // namespace
}  // namespace dl
