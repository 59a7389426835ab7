// A replay's screen: a "REPLAY" label with the speed the replay really plays
// at, and none of the race's buttons, which no tap reaches in a replay; a
// live race keeps its buttons and shows no label.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fixture.h"
#include "app/Replay.h"
#include "data/Keys.h"
#include "platform/engine/Widgets.h"
#include "race/RunArchive.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kRaceButtons[] = {"PauseBtn", "ControlGameply", "MirrorCamera", "ResetBtn"};

// A race nobody drives, twenty seconds of it: enough for the screen.
std::shared_ptr<const RunRecording> idleRun(int level) {
    auto run = std::make_shared<RunRecording>();
    run->level = level;
    run->seed = 3;
    run->frames.assign(20 * 60, kFrame);
    return run;
}

bool shown(Engine& e, const char* name) {
    const GameObject* o = e.scene()->findByName(name);
    return o && o->activeInHierarchy();
}

std::string label(Engine& e) {
    GameObject* o = e.scene()->findByName("ReplayLabel");
    const auto* text = o ? o->getComponent<Text>() : nullptr;
    return text ? text->text : "(no label)";
}

TEST(ReplayHud, ALiveRaceKeepsItsButtonsAndShowsNoReplayLabel) {
    test::Bench bench;
    bench.engine->provide(std::make_shared<RunArchive>());
    installGamePhysics(*bench.engine);
    registerGameScenes(*bench.engine);
    bench.engine->prefs().setInt(keys::gameplaystart, 1);
    bench.engine->prefs().setInt(keys::LevelNumber, 1);
    bench.engine->loadSceneNow("Race");
    bench.seconds(5.0, kFrame);  // past the start lights
    for (const char* name : kRaceButtons) EXPECT_TRUE(shown(*bench.engine, name)) << name;
    EXPECT_FALSE(shown(*bench.engine, "ReplayBadge"));
}

struct SpeedCase {
    int startAt;     // the speed asked for at the start (--speed)
    int speedPresses;
    int playsAt;
};

class ReplayHudSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ReplayHudSpeed, TheLabelSaysTheSpeedTheRaceRunsAtAndTheButtonsStayHidden) {
    const SpeedCase c = GetParam();
    const auto run = idleRun(4);  // a night level
    auto engine = startReplay(run);
    ReplayPace pace(run, c.startAt);
    for (int k = 0; k < c.speedPresses; ++k) pace.key(*engine, ReplayPace::kSpeedKey, true);
    pace.run(*engine, kFrame);
    const double from = engine->time().time;
    for (int k = 0; k < 4 * 60; ++k) pace.run(*engine, kFrame);  // four seconds shown
    EXPECT_EQ(label(*engine), "REPLAY \u00d7" + std::to_string(c.playsAt));
    EXPECT_NEAR(engine->time().time - from, 4.0 * c.playsAt, 0.05);  // the race ran at that speed
    EXPECT_TRUE(shown(*engine, "ReplayBadge"));
    for (const char* name : kRaceButtons) EXPECT_FALSE(shown(*engine, name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Speeds, ReplayHudSpeed,
                         ::testing::Values(SpeedCase{1, 0, 1}, SpeedCase{1, 1, 2}, SpeedCase{1, 2, 4},
                                           SpeedCase{4, 1, 1},  // F goes round to 1x
                                           SpeedCase{2, 0, 2}, SpeedCase{3, 0, 1}));  // no 3x: 1x

TEST(ReplayHud, APausedReplaySaysSoAndGoesOnAtItsSpeed) {
    const auto run = idleRun(1);
    auto engine = startReplay(run);
    ReplayPace pace(run, 2);
    pace.run(*engine, kFrame);
    pace.key(*engine, ReplayPace::kPauseKey, true);
    pace.run(*engine, kFrame);
    EXPECT_EQ(label(*engine), "REPLAY II");
    pace.key(*engine, ReplayPace::kPauseKey, true);
    pace.run(*engine, kFrame);
    EXPECT_EQ(label(*engine), "REPLAY \u00d72");
}

}  // namespace
}  // namespace dl
