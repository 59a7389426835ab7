// Whole-scene cases of a real race through the driver: the live ranking's
// first frames, a coin, the drift and nitro counters, the common start, the
// way back onto the road, and a finish only for those who came round.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "app/Driver.h"
#include "platform/vehicles/VehicleController.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;

class DriverRaceTest : public ::testing::Test {
protected:
    test::Bench bench;
    Driver driver{*bench.engine};
    void SetUp() override {
        installGamePhysics(*bench.engine);
        registerGameScenes(*bench.engine);
        ok({{"cmd", "pref"}, {"key", "LevelNumber"}, {"type", "int"}, {"value", 1}});
        ok({{"cmd", "load"}, {"scene", "Race"}});
    }
    json ok(const json& command) {
        json a = json::parse(driver.handleLine(command.dump()));
        EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
        return a;
    }
    json get(const std::string& path) { return ok({{"cmd", "get"}, {"path", path}})["value"]; }
    int pref(const std::string& key) { return ok({{"cmd", "pref"}, {"key", key}, {"type", "int"}})["value"]; }
    void key(const char* name, bool down) { ok({{"cmd", "key"}, {"key", name}, {"down", down}}); }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}}); }
};

TEST_F(DriverRaceTest, RankingKeepsTheGridUntilTheWaypointsPartThem) {
    auto places = [&] {
        return std::vector<int>{get("Player_Position.playerpositionnumber"), get("Player_Position.enemypositionnumber1"),
                                get("Player_Position.enemypositionnumber2"), get("Player_Position.enemypositionnumber3"),
                                get("Player_Position.enemypositionnumber4")};
    };
    // Every count at 0: the player held too, so no tracker passes a waypoint.
    ok({{"cmd", "set"}, {"path", "#Player.VehicleController.canControl"}, {"value", false}});
    EXPECT_EQ(places(), (std::vector<int>{5, 1, 2, 3, 4}));
    step(1);
    EXPECT_EQ(places(), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(get("Player_Position.playerposition.text"), "5");
    ok({{"cmd", "set"}, {"path", "#Player.Ostrel_AI.totalWaypointPassed"}, {"value", 3}});
    ok({{"cmd", "set"}, {"path", "#AI3.Ostrel_AI.totalWaypointPassed"}, {"value", 5}});
    step(1);
    EXPECT_EQ(places(), (std::vector<int>{2, 3, 4, 1, 5}));
    EXPECT_EQ(get("Player_Position.playerposition.text"), "2");
}

TEST_F(DriverRaceTest, ACoinPaysOneAndVanishes) {
    const int before = pref("coins");
    ok({{"cmd", "enter"}, {"object", "#Player"}, {"trigger", "@Coin"}});
    EXPECT_EQ(pref("coins"), before + 1);
    EXPECT_EQ(get("#coin.name"), "Coin");  // the next coin of the track is still there
    ok({{"cmd", "enter"}, {"object", "#Player"}, {"trigger", "@Coin"}});
    EXPECT_EQ(pref("coins"), before + 2);
}

TEST_F(DriverRaceTest, NitroBurstsAndSkidMarksAreCountedIntoTheirKeys) {
    step(250);  // past the start's release at 4 s
    key("UpArrow", true);
    key("LeftShift", true);
    step(90);
    EXPECT_EQ(pref("nos"), 1);  // held on: one burst
    key("LeftShift", false);
    step(30);
    key("LeftShift", true);
    step(30);
    EXPECT_EQ(pref("nos"), 2);
    EXPECT_EQ(get("#Player.VehicleController.i"), 2);
    key("LeftShift", false);

    // Hard lock with the handbrake at speed lays marks.
    key("LeftArrow", true);
    key("Space", true);
    step(60);
    const int marks = get("SkidMarkLayer.i");
    EXPECT_GT(marks, 0);
    EXPECT_EQ(pref("skid"), marks);
}

// Everyone, the player included, is held until the same frame at 4 s.
TEST_F(DriverRaceTest, ThePlayerIsReleasedInTheSameFrameAsTheOpponents) {
    key("UpArrow", true);
    const json start = get("#Player.position");
    int frames = 0;
    while (get("#Player.VehicleController.canControl") == false && frames < 400) {
        EXPECT_EQ(get("#AI1.VehicleController.canControl"), false) << "frame " << frames;
        step(1);
        ++frames;
    }
    EXPECT_EQ(get("#AI1.VehicleController.canControl"), true);
    EXPECT_EQ(get("#AI4.VehicleController.canControl"), true);
    EXPECT_NEAR(frames / 60.0, 4.0, 0.02);
    const json held = get("#Player.position");
    EXPECT_NEAR(held[2].get<double>(), start[2].get<double>(), 0.05);  // Up held all along: not a metre gained
    step(60);
    const json moving = get("#Player.position");
    EXPECT_GT(std::abs(moving[2].get<double>() - held[2].get<double>()) +
                  std::abs(moving[0].get<double>() - held[0].get<double>()),
              2.0);
}

// Turning round at the start and driving back over the line wins nothing.
TEST_F(DriverRaceTest, TheFinishCountsOnlyForAVehicleThatCameRound) {
    step(250);
    ok({{"cmd", "enter"}, {"object", "#Player"}, {"trigger", "#Finish"}});
    EXPECT_EQ(get("Player.Ads"), false);
    EXPECT_EQ(get("FinishLine_Ostrel.i"), 0);
    EXPECT_EQ(pref("PlayerPosition"), 5);  // still the last of the field
    ok({{"cmd", "set"}, {"path", "#Player.Ostrel_AI.totalWaypointPassed"}, {"value", 1000}});
    ok({{"cmd", "enter"}, {"object", "#Player"}, {"trigger", "#Finish"}});
    EXPECT_EQ(get("Player.Ads"), true);
    EXPECT_EQ(pref("PlayerPosition"), 1);
}

// Wedged nose-first into a wall, the bike is put back on the road within
// the stuck time, at the waypoint it passed, facing on down the road.
TEST_F(DriverRaceTest, AWedgedBikeIsPutBackOnTheRoad) {
    step(245);
    ok({{"cmd", "set"}, {"path", "#Player.position"}, {"value", {11.5, 0.5, 30.0}}});  // into the right-hand wall
    key("UpArrow", true);
    key("RightArrow", true);
    int frames = 0;
    while (get("#Player.VehicleController.resets") == 0 && frames < 600) {
        step(10);
        frames += 10;
    }
    EXPECT_EQ(get("#Player.VehicleController.resets"), 1);
    EXPECT_LE(frames / 60.0, VehicleController::kStuckFor + 2.0);  // it first slides to a stop
    const json p = get("#Player.position");
    EXPECT_LT(std::abs(p[0].get<double>()), 8.0);  // on the road again
}

}  // namespace
}  // namespace dl
