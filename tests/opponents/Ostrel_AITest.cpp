// The waypoint progress tracker: the navigator it keeps at the front axle,
// counting waypoints passed (one per physics step, across the ground), laps,
// what happens while the vehicle does not accept control, and the errors
// of a missing or empty waypoint list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Fixture.h"
#include "opponents/Ostrel_AI.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {
namespace {

// About 7071 from the origin, well outside the passing radius of 40. As the last waypoint it stops
// the count there and keeps the index from wrapping to 0.
constexpr Vec3 kFarAway{5000.f, 0.f, 5000.f};

// Each test builds a scene, runs a number of physics steps and reads the tracker's public fields.
// build may be called repeatedly in one test, and the pointers then refer to the newest scene.
class OstrelAITest : public ::testing::Test {
protected:
    test::Bench bench;
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    Ostrel_AI* tracker = nullptr;
    WaypointContainer* container = nullptr;

    // A vehicle at `at`, facing `yawDegrees`, with a front-left wheel 1.2 ahead
    // of its origin; and, unless `waypoints` is nullopt, a container of them.
    void build(std::optional<std::vector<Vec3>> waypoints, Vec3 at = Vec3{0.f}, float yawDegrees = 0.f) {
        bench.load("Race", [&](Scene& s) {
            if (waypoints) {
                GameObject* holder = s.createObject("Waypoints");
                container = holder->addComponent<WaypointContainer>();
                for (Vec3 p : *waypoints) {
                    GameObject* w = s.createObject("Waypoint", holder);
                    w->transform().setPosition(p);
                    container->waypoints.push_back(w);
                }
            }
            car = s.createObject("Quad");
            car->transform().setPosition(at);
            car->transform().setEulerAngles({0.f, yawDegrees, 0.f});
            controller = car->addComponent<VehicleController>();
            GameObject* wheel = s.createObject("WheelFL", car);
            // The wheel is also off to the side and below, yet the tests expect the pivot at 1.2
            // straight ahead of the origin. The sideways and vertical parts must therefore not
            // enter into it.
            wheel->transform().setLocalPosition({-0.8f, -0.3f, 1.2f});
            controller->wheels[VehicleController::FrontLeft] = wheel;
            car->addComponent<Rigidbody>();
            tracker = car->addComponent<Ostrel_AI>();
        });
    }
    // A frame of 0.02 seconds runs one physics step, so n frames are n chances to pass a waypoint.
    void steps(int n) { bench.frames(n, 0.02f); }
    // Counts over the whole log, matching level and full text. Cases that share a bench need
    // different texts, or earlier errors would be added in.
    int errors(const std::string& text) {
        const auto& lines = bench.engine->log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
            return l.level == LogLevel::Error && l.text == text;
        }));
    }
};

TEST_F(OstrelAITest, CreationFindsItsPartsAndMakesTheNavigatorChild) {
    build(std::vector<Vec3>{kFarAway});
    EXPECT_EQ(tracker->carController, controller);
    EXPECT_EQ(tracker->rigid, car->getComponent<Rigidbody>());
    EXPECT_EQ(tracker->waypointsContainer, container);

    GameObject* nav = car->findChild("Navigator");
    ASSERT_NE(nav, nullptr);
    // Creation leaves the navigator at the vehicle's origin. It moves to the axle later, in the
    // steps where control is on.
    EXPECT_EQ(nav->transform().localPosition(), Vec3{0.f});
    NavAgent* agent = nav->getComponent<NavAgent>();
    ASSERT_EQ(tracker->navigator, agent);
    EXPECT_EQ(agent->radius, 1.f);
    EXPECT_EQ(agent->speed, 1.f);
    EXPECT_EQ(agent->angularSpeed, 100000.f);
    EXPECT_EQ(agent->acceleration, 100000.f);
    EXPECT_EQ(agent->height, 1.f);
    EXPECT_EQ(agent->avoidancePriority, 99);
}

// The second of two containers is chosen, so a search that replaced the field with the first one
// found would fail the test.
TEST_F(OstrelAITest, AContainerSetInTheSceneIsKept) {
    WaypointContainer* chosen = nullptr;
    bench.load("Race", [&](Scene& s) {
        s.createObject("First")->addComponent<WaypointContainer>();
        chosen = s.createObject("Second")->addComponent<WaypointContainer>();
        GameObject* o = s.createObject("Quad");
        o->addComponent<Ostrel_AI>()->waypointsContainer = chosen;
        tracker = o->getComponent<Ostrel_AI>();
    });
    EXPECT_EQ(tracker->waypointsContainer, chosen);
}

TEST_F(OstrelAITest, AWaypointIsPassedStrictlyInsideTheRadiusMeasuredAcrossTheGround) {
    struct Case {
        const char* what;
        Vec3 car;
        float yaw;
        Vec3 waypoint;
        bool passes;
    };
    // Distances run from the vehicle's origin, not the axle: from the axle, the waypoint exactly
    // 40 ahead would be 38.8 away and would pass. Height is ignored, so 39.9 to the side and 60 up
    // still passes. In the turned case 28 and 28 give about 39.6, just inside.
    const Case cases[] = {
        {"39.9 ahead", {0, 0, 0}, 0, {0, 0, 39.9f}, true},
        {"exactly 40 ahead", {0, 0, 0}, 0, {0, 0, 40.f}, false},
        {"39.9 to the side, far above", {0, 0, 0}, 0, {39.9f, 60.f, 0}, true},
        {"40 behind, far below", {0, 5, 0}, 0, {0, -30.f, -40.f}, false},
        {"turned and moved", {100, 3, -50}, 90, {100 + 28.f, 0, -50 + 28.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The far waypoint follows so that a pass moves the index to 1. With a single waypoint the
        // index would wrap to 0 and look as if nothing had been passed.
        build(std::vector<Vec3>{c.waypoint, kFarAway}, c.car, c.yaw);
        steps(1);
        EXPECT_EQ(tracker->currentWaypoint, c.passes ? 1 : 0);
        EXPECT_EQ(tracker->totalWaypointPassed, c.passes ? 1 : 0);
    }
}

TEST_F(OstrelAITest, AtMostOneWaypointIsPassedPerPhysicsStep) {
    // Both near waypoints are within 40 from the start, so it is the limit of one per step, not
    // the distance, that spreads them over two steps.
    build(std::vector<Vec3>{{0, 0, 5}, {0, 0, 10}, kFarAway});
    steps(1);
    EXPECT_EQ(tracker->currentWaypoint, 1);
    steps(1);
    EXPECT_EQ(tracker->currentWaypoint, 2);
    steps(5);
    EXPECT_EQ(tracker->currentWaypoint, 2);
    EXPECT_EQ(tracker->totalWaypointPassed, 2);
}

TEST_F(OstrelAITest, PassingTheWholeListCountsALapAndTheTotalKeepsGrowing) {
    // All twelve lie 3 ahead of a vehicle that stays put, so every step passes one and the step
    // count equals the total.
    build(std::vector<Vec3>(12, Vec3{0, 0, 3}));
    steps(12);
    EXPECT_EQ(tracker->currentWaypoint, 0);
    EXPECT_EQ(tracker->lap, 1);
    EXPECT_EQ(tracker->totalWaypointPassed, 12);
    // 12 + 13 = 25 passes, which is two full rounds of 12 and one more: lap 2, index 1. The total
    // isn't reset at a lap.
    steps(13);
    EXPECT_EQ(tracker->currentWaypoint, 1);
    EXPECT_EQ(tracker->lap, 2);
    EXPECT_EQ(tracker->totalWaypointPassed, 25);
}

TEST_F(OstrelAITest, TheNavigatorIsHeldAtTheFrontAxleWhileControlIsOn) {
    // Turned to +x, the axle offset of 1.2 adds to x: 10 becomes 11.2. An offset applied along the
    // world's z would show up as 21.2 there.
    build(std::vector<Vec3>{kFarAway}, {10, 0, 20}, 90);  // facing +x
    GameObject* nav = &tracker->navigator->gameObject();
    bench.frames(1);
    EXPECT_LT(glm::distance(nav->transform().position(), Vec3{11.2f, 0, 20}), 1e-4f);

    controller->wheels = {};  // no wheels made: the pivot is the vehicle's origin
    bench.frames(1);
    EXPECT_LT(glm::distance(nav->transform().position(), Vec3{10, 0, 20}), 1e-4f);
}

TEST_F(OstrelAITest, NothingAdvancesWhileControlIsOff) {
    build(std::vector<Vec3>{{0, 0, 5}, kFarAway});
    controller->canControl = false;
    // The ray fields get values that no ray produced, so the checks below can tell fields left
    // alone from fields recomputed or reset to zero.
    tracker->rayInput = 0.7f;
    tracker->raycasting = true;
    tracker->ignoreWaypointNow = true;
    car->transform().setPosition({0, 0, 2});
    // The waypoint is 3 away throughout these twenty steps, so control being off is the one thing
    // that holds the count at 0.
    steps(20);
    EXPECT_EQ(tracker->currentWaypoint, 0);
    EXPECT_EQ(tracker->totalWaypointPassed, 0);
    EXPECT_EQ(tracker->rayInput, 0.7f);
    EXPECT_TRUE(tracker->raycasting);
    EXPECT_TRUE(tracker->ignoreWaypointNow);
    // The navigator rides along as a child but is not moved to the axle.
    EXPECT_LT(glm::distance(tracker->navigator->transform().position(), Vec3{0, 0, 2}), 1e-4f);
    EXPECT_TRUE(bench.engine->debugLines().empty());

    controller->canControl = true;
    // One step passes one waypoint; the twenty idle steps aren't made up for. The navigator goes
    // to the axle again, at 2 + 1.2 = 3.2.
    steps(1);
    EXPECT_EQ(tracker->totalWaypointPassed, 1);
    EXPECT_LT(glm::distance(tracker->navigator->transform().position(), Vec3{0, 0, 3.2f}), 1e-4f);
}

TEST_F(OstrelAITest, AMissingOrEmptyListIsReportedEveryStepAndTheRaysGoOn) {
    const std::pair<std::optional<std::vector<Vec3>>, const char*> cases[] = {
        {std::nullopt, "Waypoints Container Couldn't Found!"},
        {std::vector<Vec3>{}, "Waypoints Container Doesn't Have Any Waypoints!"},
    };
    for (const auto& [waypoints, text] : cases) {
        SCOPED_TRACE(text);
        build(waypoints);
        steps(3);
        EXPECT_EQ(errors(text), 3);
        EXPECT_EQ(tracker->totalWaypointPassed, 0);
        // Six after three steps, not eighteen: the engine holds the lines of the latest frame, one
        // for each ray. A missing list therefore doesn't stop the rays.
        EXPECT_EQ(bench.engine->debugLines().size(), 6u);
    }
}

// The six rays start at the pivot; their lengths and their angles from the
// vehicle's forward, positive to its right.
TEST_F(OstrelAITest, RaysFanOutFromTheFrontAxleToBothSides) {
    build(std::vector<Vec3>{kFarAway}, {0, 0, 0}, 90);  // forward +x, right -z
    // Set after creation and different from the default of 3, so the step must read the field
    // itself for the side rays to come out 5 long.
    tracker->sideRayLength = 5;
    steps(1);
    const auto& lines = bench.engine->debugLines();
    ASSERT_EQ(lines.size(), 6u);
    // Angle and length in the order the rays are drawn: wide, tight, side, with the right one
    // first in each pair. The loop matches lines to this table by index, so a change of drawing
    // order fails here.
    const std::pair<float, float> rays[] = {{25, 20}, {-25, 20}, {7, 20}, {-7, 20}, {90, 5}, {-90, 5}};
    const Vec3 pivot{1.2f, 0, 0}, forward{1, 0, 0}, right{0, 0, -1};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const Vec3 ray = lines[k].to - lines[k].from;
        EXPECT_LT(glm::distance(lines[k].from, pivot), 1e-4f);
        EXPECT_NEAR(glm::length(ray), rays[k].second, 1e-4f);
        // The parts along right and forward give a signed angle, positive to the right. A plain
        // arc cosine would not tell 25 from -25.
        const float angle = glm::degrees(std::atan2(glm::dot(ray, right), glm::dot(ray, forward)));
        EXPECT_NEAR(angle, rays[k].first, 1e-3f);
        EXPECT_EQ(lines[k].color, (Vec4{1, 1, 1, 1}));
    }
}

}  // namespace
}  // namespace dl
