// The Elimination board's gaps: seconds between two riders from the times
// each reached each waypoint count, growing while the rider behind stands
// still; and the board on the real race scene, shown in Elimination alone.

#include <gtest/gtest.h>

#include <vector>

#include "Fixture.h"
#include "data/Keys.h"
#include "opponents/Ostrel_AI.h"
#include "race/RiderGaps.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

TEST(RiderGaps, TheGapIsHowLongBeforeTheFrontRiderWasWhereTheBackOneIs) {
    struct Case {
        const char* what;
        std::vector<float> front, back;  // time at 0, 1, 2... waypoints
        float now, want;
    };
    const Case cases[] = {
        {"level on waypoints, front there first", {0, 4, 9}, {0, 5, 11}, 11.5f, 2.f},
        {"the front one further on: the gap where the back one last came", {0, 4, 9, 14}, {0, 5, 11}, 15.f, 2.f},
        {"the back one stood still: the gap grows with the clock", {0, 4, 9, 14}, {0, 5}, 30.f, 21.f},
        {"the back one got there first: no gap", {0, 6}, {0, 5}, 7.f, 0.f},
        {"the back one is ahead on waypoints: no gap", {0, 4}, {0, 3, 6}, 7.f, 0.f},
        {"on the grid", {0}, {0}, 2.f, 0.f},
        {"nothing recorded", {}, {}, 2.f, 0.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RiderGaps::gap(c.front, c.back, c.now), c.want) << c.what;
}

class EliminationBoardTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override { registerGameScenes(*bench.engine); }
    Scene& race(int level) {
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.engine->loadSceneNow("Race");
        return *bench.engine->scene();
    }
    std::string text(const char* name) { return bench.engine->scene()->findByName(name)->getComponent<Text>()->text; }
    void waypoints(const std::string& tag, int n) {
        bench.engine->scene()->findWithTag(tag)->getComponent<Ostrel_AI>()->totalWaypointPassed = n;
    }
};

TEST_F(EliminationBoardTest, ShownWithItsGoalInEliminationAlone) {
    const std::pair<int, bool> levels[] = {{7, true}, {24, true}, {1, false}, {3, false}, {9, false}};
    for (auto [level, shown] : levels) {
        Scene& s = race(level);
        EXPECT_EQ(s.findByName("EliminationBoard")->activeInHierarchy(), shown) << "level " << level;
        const std::string goal = s.findByName("InstructionText")->getComponent<Text>()->text;
        EXPECT_EQ(goal.find("Lead when the clock runs out") != std::string::npos, shown) << "level " << level;
    }
}

TEST_F(EliminationBoardTest, NamesTheRidersEitherSideOfThePlayerWithTheirGaps) {
    race(7);
    bench.frames(1);  // everyone on the grid at 0 waypoints; the player starts last
    EXPECT_EQ(text("EliminationGoal"), "Lead when the clock runs out");
    EXPECT_EQ(text("AheadTxt"), "Rival 4 alongside") << "level on the grid: no gap of 0.0 s";
    EXPECT_EQ(text("BehindTxt"), "Nobody");
    // Held at the start, the trackers keep the counts set here.
    waypoints("AI1", 2);
    waypoints("AI2", 1);
    bench.seconds(1.0, 0.25f);
    waypoints("Player", 2);
    bench.seconds(0.75, 0.25f);
    EXPECT_EQ(text("AheadTxt"), "Rival 1 by 1.0 s");
    EXPECT_EQ(text("BehindTxt"), "Rival 2 by 0.5 s") << "passed half a second ago; the rival has not come on since";
    waypoints("Player", 3);
    bench.frames(1, 0.25f);
    EXPECT_EQ(text("AheadTxt"), "You lead");
}

}  // namespace
}  // namespace dl
