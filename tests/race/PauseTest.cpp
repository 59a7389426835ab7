// The race controller on the real "Race" scene: set-up per level, the start
// sequence, the clock and its two endings, and the buttons.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "opponents/Ostrel_AI.h"
#include "platform/vehicles/VehicleController.h"
#include "race/Pause.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

// Loads the registered "Race" scene and runs its Pause controller through set-up, start sequence,
// clock and buttons. Input goes in through the prefs store before the load, because the controller
// reads the level, sound and control settings while it is created. The tests then push frames by
// hand and read scene objects, the store and the outcome flag. A place has to be set after the
// load, which resets it. SettleOnceTest further down sends the clock's end and the finish contact
// in both orders to check that one race pays one win.
class PauseTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override { registerGameScenes(*bench.engine); }
    // The returned reference belongs to the scene just loaded. Another load replaces that scene,
    // so callers take a new reference each time.
    Pause& race(int level) {
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.engine->loadSceneNow("Race");
        return *bench.engine->scene()->findObjectOfType<Pause>();
    }
    GameObject& obj(const char* name) { return *bench.engine->scene()->findByName(name); }
    bool on(const char* name) { return obj(name).activeInHierarchy(); }
    std::string scene() { return bench.engine->scene()->name(); }
    // Slot 0 the player's bike, 1 to 4 the opponents.
    Ostrel_AI& tracker(int slot) {
        const std::string tag = slot == 0 ? "Player" : "AI" + std::to_string(slot);
        return *bench.engine->scene()->findWithTag(tag)->getComponent<Ostrel_AI>();
    }
    void waypoints(int slot, int n) { tracker(slot).totalWaypointPassed = n; }
};

TEST_F(PauseTest, CreationAppliesSoundMusicAndControlsAndShowsTheLoadingOverlay) {
    // This is the scale a paused race leaves behind. Creation has to put it back to 1, or the new
    // race would crawl.
    bench.engine->setTimeScale(0.001f);
    // The two settings run in opposite senses: Sound 1 silences the listener and 0 lets it play,
    // while Music 1 plays and 0 switches the music object off.
    bench.prefs().setInt(keys::Sound, 1);
    bench.prefs().setInt(keys::Music, 0);
    bench.prefs().setInt(keys::controlN, 2);
    Pause& p = race(1);
    EXPECT_EQ(bench.engine->time().timeScale, 1.f);
    EXPECT_TRUE(p.LoadingPanl->enabled());
    EXPECT_TRUE(bench.engine->listenerPaused());
    EXPECT_FALSE(p.backgrndMusic->gameObject().activeSelf());
    EXPECT_EQ(p.mobileButtons->controllerType, 2);

    bench.prefs().setInt(keys::Sound, 0);
    bench.prefs().setInt(keys::Music, 1);
    Pause& again = race(1);
    EXPECT_FALSE(bench.engine->listenerPaused());
    EXPECT_TRUE(again.backgrndMusic->gameObject().activeSelf());
}

TEST_F(PauseTest, LevelSetUpSwitchesOnWhatTheCatalogueNames) {
    struct Case {
        int level;
        const char* scenery;    // nullptr: none switched on
        const char* direction;
        const char* track;
        const char* sky;
        int racers;
        bool countsDown;
        bool finishActive;
    };
    // Levels 0, 51 and -3 lie outside the catalogue's 1 to 50. They switch on no scenery or track,
    // but still give a sunny sky, five racers, a clock counting up and an active finish line.
    const Case cases[] = {
        {0, nullptr, nullptr, nullptr, "SkyboxSunny", 5, false, true},
        {51, nullptr, nullptr, nullptr, "SkyboxSunny", 5, false, true},
        {-3, nullptr, nullptr, nullptr, "SkyboxSunny", 5, false, true},
        {1, "ModernEnvDay", "ModernTrackForwardMode", "ModernTrackForward0", "SkyboxSunny", 5, false, true},
        {3, "ModernEnvDay", "ModernTrackForwardMode", "ModernTrackForward1", "SkyboxSunny", 2, false, true},
        {4, "ModernEnvNight", "ModernTrackForwardMode", "ModernTrackForward2", "SkyboxNight", 5, false, true},
        {7, "ModernEnvDay", "ModernTrackForwardMode", "ModernTrackForward3", "SkyboxSunny", 5, true, false},
        {9, "GreenEnvDay", "GreenTrackForwardMode", "GreenTrackForward3", "SkyboxSunny", 5, true, true},
        {13, "GreenEnvDay", "GreenTrackBackwardMode", "GreenTrackBackward1", "SkyboxNight", 2, false, true},
        {16, "ModernEnvDay", "ModernTrackForwardMode", "ModernTrackForward3", "SkyboxNight", 5, false, true},
        {50, "ModernEnvDay", "ModernTrackForwardMode", "ModernTrackForward2", "SkyboxNight", 5, false, true},
    };
    const char* sceneries[] = {"ModernEnvDay", "ModernEnvNight", "GreenEnvDay"};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Pause& p = race(c.level);
        int sceneryOn = 0, tracksOn = 0;
        // Adding up the flags catches a second scenery or track left on, which the checks by name
        // below would miss.
        for (const char* s : sceneries) sceneryOn += on(s);
        for (auto* list : {&p.ModernTrackForward, &p.ModernTrackBackward, &p.GreenTrackForward, &p.GreenTrackBackward})
            for (GameObject* t : *list) tracksOn += t->activeSelf();
        EXPECT_EQ(sceneryOn, c.scenery ? 1 : 0);
        EXPECT_EQ(tracksOn, c.track ? 1 : 0);
        for (const char* name : {c.scenery, c.direction, c.track}) {
            if (name) {
                EXPECT_TRUE(on(name)) << name;
            }
        }
        EXPECT_EQ(bench.engine->sky()->name, c.sky);
        EXPECT_EQ(p.TotalOpponentsNumber, c.racers);
        EXPECT_EQ(p.TotalOpponentstxt->text, std::to_string(c.racers));
        // OppQuad2 stands for the opponents that only a full field has: with two racers, the
        // player meets OppQuad1 alone.
        EXPECT_EQ(p.OppQuad2->activeSelf(), c.racers == 5);
        EXPECT_EQ(p.timeroff, c.countsDown);
        // No frame has run since the load, so the clock still holds its exact starting value.
        EXPECT_EQ(p.totalTime, c.countsDown ? 90.f : 0.f);
        // The finish line does not follow from the clock's direction: levels 7 and 9 both count
        // down, but only 9 keeps it active.
        EXPECT_EQ(obj("FinishLine").activeSelf(), c.finishActive);
    }
}

TEST_F(PauseTest, OneVsOneSwitchesOffOpponentsTheSceneHadOn) {
    Pause& p = race(3);
    EXPECT_TRUE(p.OppQuad1->activeSelf());
    for (GameObject* o : {p.OppQuad2, p.OppQuad3, p.OppQuad4}) EXPECT_FALSE(o->activeSelf());
    // The release comes at four seconds, so by now an opponent that was switched on has control.
    // One switched off must not get it.
    bench.seconds(4.1);
    EXPECT_TRUE(p.OppQuad1->getComponent<VehicleController>()->canControl);
    EXPECT_FALSE(p.OppQuad2->getComponent<VehicleController>()->canControl);
}

TEST_F(PauseTest, StartSequenceShowsInstructionsOnTheFirstRaceAndTheCounterAfter) {
    Pause& p = race(1);
    // The overlay goes at 0.2 s, so the checks at 0.15 s and 0.25 s stand on either side of it.
    bench.seconds(0.15);
    EXPECT_TRUE(p.LoadingPanl->enabled());
    bench.seconds(0.1);
    EXPECT_FALSE(p.LoadingPanl->enabled());
    EXPECT_TRUE(on("InstructionPanel"));
    EXPECT_TRUE(on("TransparentPanel"));
    EXPECT_FALSE(on("CounterPanel"));
    EXPECT_EQ(bench.prefs().getInt(keys::gameplaystart), 1);

    // The same store is used again, so the gameplaystart flag written by the first race now sends
    // this one straight to the counter.
    race(1);
    bench.seconds(0.25);
    EXPECT_FALSE(on("InstructionPanel"));
    for (const char* n : {"CounterPanel", "Quad1", "Quad2", "Quad3", "Quad4", "Quad5"}) EXPECT_TRUE(on(n)) << n;
}

TEST_F(PauseTest, OpponentsAreReleasedAtFourSeconds) {
    Pause& p = race(1);
    // The two waits end at 3.9 s and 4.1 s, which pins the release between them.
    bench.seconds(3.9);
    for (GameObject* o : p.opponents()) EXPECT_FALSE(o->getComponent<VehicleController>()->canControl);
    bench.seconds(0.2);
    for (GameObject* o : p.opponents()) EXPECT_TRUE(o->getComponent<VehicleController>()->canControl);
}

// An exact half goes to the even second, so 2.5 shows 02 and 3.5 shows 04. Rounding happens before
// the split into minutes: 59.7 becomes 60 and shows 01:00, not 00:60.
TEST_F(PauseTest, ClockDisplayRoundsSecondsHalfToEven) {
    const std::pair<float, const char*> cases[] = {
        {0.f, "00:00"}, {2.5f, "00:02"}, {3.5f, "00:04"}, {59.7f, "01:00"},
        {89.6f, "01:30"}, {125.f, "02:05"}, {300.f, "05:00"},
    };
    Pause& p = race(1);
    for (auto [t, shown] : cases) {
        p.totalTime = t;
        p.UpdateLevelTimer(t);
        EXPECT_EQ(p.timer->text, shown) << t;
    }
    // The last case was exactly 300, and the end action has still not run: the limit has to be
    // passed, not just reached.
    EXPECT_FALSE(p.Ads);
}

TEST_F(PauseTest, ClassicRaceIsLostByTheClockAfter300SecondsAndEndingLoadsFourSecondsLater) {
    bench.outcome().winlose = 1;
    Pause& p = race(1);
    bench.prefs().setInt(keys::PlayerPosition, 1);  // the count-up limit ignores the place
    bench.seconds(4.1);  // past the start sequence
    p.totalTime = 299.99f;
    // 299.99 plus 0.005 is 299.995, which already rounds to 05:00 but is still within the limit.
    // The next frame brings 300.005 and ends the race.
    bench.frames(1, 0.005f);
    EXPECT_EQ(p.timer->text, "05:00");
    EXPECT_FALSE(p.Ads);
    bench.frames(1, 0.01f);
    EXPECT_TRUE(p.Ads);
    EXPECT_EQ(p.timer->text, "00:00");
    EXPECT_TRUE(on("TimesText"));
    // The clock stays decided over the following frames, so an end action that ran on each of them
    // would raise this count. The wait stops at 1.9 s because the result settles at two.
    const std::size_t scheduled = bench.engine->scene()->pendingInvokes();
    bench.seconds(1.9);
    EXPECT_EQ(bench.engine->scene()->pendingInvokes(), scheduled);  // the end action ran once
    EXPECT_EQ(p.timer->text, "00:00");
    // Now 2.1 s after the end, the loss is written and the overlay is up, but "Ending" loads only
    // two seconds after that.
    bench.seconds(0.2);
    EXPECT_EQ(bench.outcome().winlose, 0);
    EXPECT_TRUE(p.LoadingPanl->enabled());
    EXPECT_EQ(scene(), "Race");
    bench.seconds(2.0);
    EXPECT_EQ(scene(), "Ending");
}

TEST_F(PauseTest, CountDownEndStoresTheLivePlaceAndFirstWins) {
    struct Case {
        int level, stored, ahead, placeAfter, levelAfter, coinsAfter, winlose;
    };
    // The place at the end is one more than the number of opponents ahead, whatever was stored
    // before. In the third case the store says 1, but one opponent has 20 waypoints against the
    // player's 10, so the place becomes 2 and the race is lost.
    const Case cases[] = {
        {7, 5, 0, 1, 8, 600, 1},    // Elimination, leading: next level and 500 coins
        {29, 4, 0, 1, 30, 600, 1},  // Time Trial... stops at 30
        {9, 1, 1, 2, 9, 100, 0},    // first at the checkpoint, second now: lost
        {9, 0, 4, 5, 9, 100, 0},
        {34, 3, 0, 1, 34, 100, 1},  // level 30 and above: won, nothing paid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.ahead) + " ahead");
        bench.prefs().setInt(keys::coins, 100);
        Pause& p = race(c.level);
        bench.prefs().setInt(keys::PlayerPosition, c.stored);
        // Held at the start, the trackers keep the counts set here.
        waypoints(0, 10);
        // With one ahead, opponent 1 gets 20 and opponents 2 to 4 get 5, on either side of the
        // player's 10. No count is equal to the player's, so ties play no part.
        for (int k = 1; k <= 4; ++k) waypoints(k, k <= c.ahead ? 20 : 5);
        p.timeroff = true;  // level 29 counts up; run every case on a count-down clock
        // The first frame leaves 0.005 s, which shows as 00:00 although the race is still on. The
        // second takes the clock below zero and ends it.
        p.totalTime = 0.01f;
        bench.frames(1, 0.005f);
        EXPECT_FALSE(p.Ads);
        EXPECT_EQ(p.timer->text, "00:00");
        bench.frames(1, 0.01f);
        EXPECT_TRUE(p.Ads);
        // The live place is stored in the frame that ends the race, while level, coins and outcome
        // are checked after the two-second delay.
        EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), c.placeAfter);
        bench.seconds(2.1);
        EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), c.levelAfter);
        EXPECT_EQ(bench.prefs().getInt(keys::coins), c.coinsAfter);
        EXPECT_EQ(bench.outcome().winlose, c.winlose);
        bench.seconds(2.0);
        EXPECT_EQ(scene(), "Ending");
    }
}

TEST_F(PauseTest, ControlSchemeButtonCyclesAndOutOfRangeValuesAreKeptButIgnored) {
    Pause& p = race(1);
    // The schemes run from 0 to 3 and the last step wraps round to 0, which is also the value the
    // controls hold when the 9 arrives below.
    const std::pair<int, int> cycle[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (auto [from, to] : cycle) {
        bench.prefs().setInt(keys::controlN, from);
        p.ControlGameply();
        EXPECT_EQ(bench.prefs().getInt(keys::controlN), to);
        EXPECT_EQ(p.mobileButtons->controllerType, to);
    }
    p.ControlerNumber(9);
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 9);
    EXPECT_EQ(p.mobileButtons->controllerType, 0);
    // The button has no step that starts from 9, so pressing it does not bring the setting back
    // into range.
    p.ControlGameply();
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 9);

    // A stored 9 is stored again by the next race and leaves the controls alone.
    Pause& next = race(1);
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 9);
    EXPECT_EQ(next.mobileButtons->controllerType, 0);
}

TEST_F(PauseTest, EscapeHeldPausesAndOnlyResumeUndoesIt) {
    Pause& p = race(1);
    bench.frames(1);
    bench.engine->setKey(keycode::Escape, true);
    // The key is down for both frames. The second must not undo the pause, so Escape opens the
    // panel and never toggles it.
    bench.frames(2);
    EXPECT_TRUE(p.PauseSetting->activeSelf());
    EXPECT_FLOAT_EQ(bench.engine->time().timeScale, 0.001f);
    const float clock = p.totalTime;
    bench.engine->setKey(keycode::Escape, false);
    bench.seconds(1.0);
    EXPECT_FLOAT_EQ(bench.engine->time().timeScale, 0.001f);
    // A paused race is slowed, not stopped: one second still adds 0.001 s to the clock.
    EXPECT_NEAR(p.totalTime - clock, 0.001f, 1e-4f);
    p.ResumeBtn();
    EXPECT_EQ(bench.engine->time().timeScale, 1.f);
}

TEST_F(PauseTest, SceneButtons) {
    Pause& p = race(1);
    p.MirrorCamera();
    EXPECT_TRUE(bench.engine->log().contains("B"));
    p.PauseBtn();
    p.MenuBtn();
    // The button only asks for the new scene and the next frame brings it in. After that p refers
    // to a scene that is gone and must not be used.
    bench.frames(1);
    EXPECT_EQ(scene(), "Menu");
    race(1).RestartBtn();
    bench.frames(1);
    EXPECT_EQ(scene(), "Race");
    EXPECT_EQ(bench.engine->time().timeScale, 1.f);
}

}  // namespace
}  // namespace dl

namespace dl {
namespace {

// The clock and the finish contact can each decide a race, and whichever comes first has to be the
// only one that pays. The two settling tests use level 9 because it counts down with its finish
// line active, so both endings can happen in one race.
class SettleOnceTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override { registerGameScenes(*bench.engine); }
};

TEST_F(SettleOnceTest, ClockEndThenFinishContactPaysTheWinOnce) {
    bench.prefs().setInt(keys::LevelNumber, 9);  // Time Trial
    bench.prefs().setInt(keys::coins, 0);
    bench.engine->loadSceneNow("Race");
    Scene& s = *bench.engine->scene();
    Pause& p = *s.findObjectOfType<Pause>();
    // The opponents are still held at the start, so ten waypoints are enough to put the player
    // first.
    s.findWithTag("Player")->getComponent<Ostrel_AI>()->totalWaypointPassed = 10;  // leading
    p.totalTime = 0.001f;
    // One frame of 0.01 s takes the clock from 0.001 to below zero, so the clock has decided
    // before the contact is delivered.
    bench.frames(1, 0.01f);
    ASSERT_TRUE(p.Ads);
    bench.engine->deliverTrigger(*s.findWithTag("Player"), *s.findWithTag("Finish"), true);
    // This is past the settling at two seconds but before "Ending" loads at four, so s is still
    // the running scene and can be searched. A second payment would show as 1000 coins.
    bench.seconds(2.1);
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), 10);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 500);
    EXPECT_FALSE(s.findByName("WinTxt")->activeSelf());
}

TEST_F(SettleOnceTest, FinishContactThenClockEndSettlesNothingMore) {
    bench.prefs().setInt(keys::LevelNumber, 9);
    bench.prefs().setInt(keys::coins, 0);
    bench.engine->loadSceneNow("Race");
    Scene& s = *bench.engine->scene();
    Pause& p = *s.findObjectOfType<Pause>();
    bench.prefs().setInt(keys::PlayerPosition, 1);
    s.findWithTag("Player")->getComponent<Ostrel_AI>()->totalWaypointPassed = 1000;  // the lap driven
    bench.engine->deliverTrigger(*s.findWithTag("Player"), *s.findWithTag("Finish"), true);
    p.totalTime = 0.001f;
    bench.frames(1, 0.01f);
    // The clock marks itself as ended even when the finish came first, so Ads alone does not say
    // which of them settles the race.
    EXPECT_TRUE(p.Ads);
    bench.seconds(1.0);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 0);
    // The waits add up to 2.1 s from the contact, past the two seconds after which the player's
    // win is paid.
    bench.seconds(1.1);
    // Player::Win loads "Ending" at once; only one win was paid.
    EXPECT_EQ(bench.engine->scene()->name(), "Ending");
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), 10);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 500);
}

TEST_F(SettleOnceTest, ARaceStartsWithNoPlacesTimesOrCountsFromTheLastOne) {
    // These leftovers go in before the load, because creating the race is what has to clear them.
    for (auto k : {keys::PlayerPosition, keys::A1Position, keys::A4Position, keys::skid, keys::nos})
        bench.prefs().setInt(k, 3);
    for (auto k : {keys::playertime, keys::a2}) bench.prefs().setFloat(k, 71.f);
    bench.prefs().setInt(keys::LevelNumber, 9);
    bench.engine->loadSceneNow("Race");
    // The player starts as the last of the field, so a race in which it
    // crosses no line scores as last, not as an unset place.
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), 5);
    for (auto k : {keys::A1Position, keys::A4Position, keys::skid, keys::nos})
        EXPECT_EQ(bench.prefs().getInt(k), 0) << k;
    for (auto k : {keys::playertime, keys::a2}) EXPECT_EQ(bench.prefs().getFloat(k), 0.f) << k;
    // So a count-down race in which the player crossed no line is lost.
    bench.engine->scene()->findObjectOfType<Pause>()->totalTime = 0.001f;
    bench.frames(1, 0.01f);
    bench.seconds(2.1);
    EXPECT_EQ(bench.outcome().winlose, 0);
}

}  // namespace
}  // namespace dl
