// Whole-scene cases of a real race through the driver: the live ranking's
// first frames, a coin, and the drift and nitro counters.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "app/Driver.h"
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

TEST_F(DriverRaceTest, RankingStepsPlacesTowardsTheWaypointOrderFrameByFrame) {
    auto places = [&] {
        return std::vector<int>{get("Player_Position.playerpositionnumber"), get("Player_Position.enemypositionnumber1"),
                                get("Player_Position.enemypositionnumber2"), get("Player_Position.enemypositionnumber3"),
                                get("Player_Position.enemypositionnumber4")};
    };
    // Every count at 0: the player held too, so no tracker passes a waypoint.
    ok({{"cmd", "set"}, {"path", "#Player.VehicleController.canControl"}, {"value", false}});
    EXPECT_EQ(places(), (std::vector<int>{5, 1, 2, 3, 4}));
    step(1);
    EXPECT_EQ(places(), (std::vector<int>{3, 1, 3, 4, 4}));
    EXPECT_EQ(get("Player_Position.playerposition.text"), "3");
    step(1);
    EXPECT_EQ(places(), (std::vector<int>{3, 1, 3, 4, 4}));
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

}  // namespace
}  // namespace dl
