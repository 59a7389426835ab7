// The computer's driver: laps a closed loop of waypoints, waits for
// control, takes coins and reports a missing route once.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "physics/PhysicsScenes.h"
#include "data/Rules.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/SkidMarkLayer.h"

namespace dl {
namespace {

using test::PhysicsBench;

// A square of side 60 on a flat road, eight waypoints driven clockwise
// seen from above, starting on the left side heading +z.
const std::vector<Vec3> kSquare = {{-30, 0, 0}, {-30, 0, 30}, {0, 0, 30},  {30, 0, 30},
                                   {30, 0, 0},  {30, 0, -30}, {0, 0, -30}, {-30, 0, -30}};

struct LoopBench : PhysicsBench {
    VehicleController* vc = nullptr;
    AiDriver* ai = nullptr;
    GameObject* coin = nullptr;
    explicit LoopBench(bool canControl = true, bool route = true) {
        load("Loop", [&](Scene& s) {
            test::flatRoad(s, {0.f, 0.f, 0.f}, {120.f, 1.f, 120.f});
            if (route) test::waypoints(s, kSquare);
            coin = &test::triggerBox(s, "Coin", {-30.f, 1.f, 15.f}, {3.f, 2.f, 1.f})->gameObject();
            coin->setTag("coin");
            vc = test::vehicle(s, "Opponent", {-30.f, 0.f, -12.f});
            vc->canControl = canControl;
            ai = vc->gameObject().addComponent<AiDriver>();
        });
    }
};

TEST(AiDriverTest, LapsASquareLoopPassingEveryWaypointInOrder) {
    LoopBench bench;
    std::vector<int> passed;
    float lowest = 0.f;
    for (int k = 0; k < 5000 && bench.ai->laps < 1; ++k) {
        bench.steps(1);
        if (passed.empty() || passed.back() != bench.ai->currentWaypointIndex) passed.push_back(bench.ai->currentWaypointIndex);
        lowest = std::min(lowest, bench.vc->transform().position().y);
        ASSERT_EQ(bench.vc->boostInput, 1.f);
    }
    EXPECT_EQ(bench.ai->laps, 1);
    EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_GT(lowest, -0.5f);  // stayed on the road
    EXPECT_EQ(bench.vc->i, 0);  // no nitro
    EXPECT_FALSE(bench.coin->activeSelf());  // driven through and taken
}

TEST(AiDriverTest, WaitsForControl) {
    LoopBench bench(false);
    const Vec3 start = bench.vc->transform().position();
    bench.stepSeconds(3.0);
    EXPECT_LT(glm::distance(bench.vc->transform().position(), start), 0.1f);
    EXPECT_EQ(bench.ai->currentWaypointIndex, 0);
    bench.vc->canControl = true;
    bench.stepSeconds(3.0);
    EXPECT_GT(glm::distance(bench.vc->transform().position(), start), 10.f);
}

TEST(AiDriverTest, AMissingRouteIsReportedOnce) {
    LoopBench bench(true, false);
    bench.stepSeconds(2.0);
    const auto& lines = bench.engine->log().lines();
    const auto reports = std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.level == LogLevel::Error && l.text.find("AiDriver") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
}

// A lap of the square, whose corners turn a quarter round: a driver with a
// drift turn throws the bike into a handbrake drift at each corner and
// marks the road, yet laps in order and on the road as fast as one that
// brakes; one without never touches the handbrake and, braking hard into
// the corners, slides little.
TEST(AiDriverTest, ADriverThatDriftsSlidesThroughTheCornersAndOneThatDoesNotBrakes) {
    struct Lap {
        int handbrakeSteps = 0, marks = 0;
        std::vector<int> passed;
        double seconds = 0.0;
    };
    auto lap = [](float driftTurn) {
        LoopBench bench;
        DriverSkill skill = rules::autopilotSkill();
        skill.driftTurn = driftTurn;
        bench.ai->setSkill(skill);
        SkidMarkLayer& marks = SkidMarkLayer::findOrCreate(*bench.engine->scene());
        Lap l;
        int k = 0;
        for (; k < 5000 && bench.ai->laps < 1; ++k) {
            bench.steps(1);
            if (bench.vc->handbrakeInput > 0.f) ++l.handbrakeSteps;
            if (l.passed.empty() || l.passed.back() != bench.ai->currentWaypointIndex)
                l.passed.push_back(bench.ai->currentWaypointIndex);
        }
        l.marks = marks.i;
        l.seconds = k * Time::kFixedStep;
        return l;
    };
    const Lap braking = lap(0.f);
    const Lap drifting = lap(rules::kAutopilotDriftTurn);
    EXPECT_EQ(braking.handbrakeSteps, 0);
    EXPECT_GT(drifting.handbrakeSteps, 0);
    EXPECT_GE(drifting.marks, 3 * braking.marks + 8) << "braking laid " << braking.marks;
    EXPECT_EQ(drifting.passed, braking.passed);
    EXPECT_LT(drifting.seconds, braking.seconds * 1.1);
}

}  // namespace
}  // namespace dl
