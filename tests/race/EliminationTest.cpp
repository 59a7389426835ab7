// Elimination on the real race scene with its physics: the opponents drive,
// the player's bike stands wherever the test leaves it, and the clock's end
// goes to whoever leads on waypoints then, whatever the half-way
// checkpoint wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixture.h"
#include "data/Keys.h"
#include "data/RaceSlots.h"
#include "opponents/Ostrel_AI.h"
#include "race/Checkpoint_Ostrel.h"
#include "race/Pause.h"
#include "race/Player_Position.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

constexpr int kElimination = 7;

class EliminationTest : public ::testing::Test {
protected:
    test::Bench bench;
    Pause* pause = nullptr;

    void SetUp() override {
        installGamePhysics(*bench.engine);
        registerGameScenes(*bench.engine);
        bench.prefs().setInt(keys::LevelNumber, kElimination);
        bench.engine->loadSceneNow("Race");
        pause = scene().findObjectOfType<Pause>();
        bench.seconds(4.5, 0.05f);  // the start has released everyone
    }
    Scene& scene() { return *bench.engine->scene(); }
    GameObject& vehicle(int slot) { return *scene().findWithTag(slot == 0 ? "Player" : "AI" + std::to_string(slot)); }
    Ostrel_AI& tracker(int slot) { return *vehicle(slot).getComponent<Ostrel_AI>(); }
    int mostByAnOpponent() {
        int most = 0;
        for (int k = 1; k <= 4; ++k) most = std::max(most, tracker(k).totalWaypointPassed);
        return most;
    }
    // The player's tracker is put far enough round for the checkpoint to count it.
    void playerThroughTheCheckpoint() {
        tracker(0).totalWaypointPassed = std::max(tracker(0).totalWaypointPassed, 40);
        bench.engine->deliverTrigger(vehicle(0), scene().findObjectOfType<Checkpoint_Ostrel>()->gameObject(), true);
    }
    // Runs the race on to a clock of `left` seconds and then past its end.
    void runOutTheClock(float left = 1.f) {
        pause->totalTime = std::min(pause->totalTime, left);
        bench.seconds(left + 0.2, 0.05f);
        ASSERT_TRUE(pause->Ads) << "the clock ended the race";
    }
};

TEST_F(EliminationTest, LeadingAtTheCheckpointThenStandingStillLoses) {
    bench.outcome().winlose = 1;
    playerThroughTheCheckpoint();
    ASSERT_EQ(bench.prefs().getInt(keys::PlayerPosition), 1) << "first through the checkpoint";
    const int parkedAt = tracker(0).totalWaypointPassed;
    // The opponents race on until they have passed more waypoints than the parked player.
    for (int i = 0; i < 120 && mostByAnOpponent() <= parkedAt; ++i) bench.seconds(1.0, 0.05f);
    ASSERT_GT(mostByAnOpponent(), parkedAt);
    runOutTheClock();
    EXPECT_EQ(tracker(0).totalWaypointPassed, parkedAt) << "the player stood still";
    EXPECT_GT(bench.prefs().getInt(keys::PlayerPosition), 1);
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), scene().findObjectOfType<Player_Position>()->playerpositionnumber);
    std::vector<int> stored;
    for (auto k : {keys::PlayerPosition, keys::A1Position, keys::A2Position, keys::A3Position, keys::A4Position})
        stored.push_back(bench.prefs().getInt(k));
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4, 5})) << "the checkpoint's places are replaced by the live ones, each once";
    bench.seconds(2.1, 0.05f);
    EXPECT_EQ(bench.outcome().winlose, 0);
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), kElimination);
}

TEST_F(EliminationTest, LeadingWhenTheClockRunsOutWins) {
    bench.outcome().winlose = 0;
    bench.seconds(20.0, 0.05f);
    bench.prefs().setInt(keys::PlayerPosition, 5);  // last through the checkpoint
    tracker(0).totalWaypointPassed = mostByAnOpponent() + 5;
    runOutTheClock(0.5f);
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), 1);
    bench.seconds(2.1, 0.05f);
    EXPECT_EQ(bench.outcome().winlose, 1);
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), kElimination + 1);
}

}  // namespace
}  // namespace dl
