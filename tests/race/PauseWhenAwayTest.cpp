// The race pausing itself when the player goes away: the app to the
// background, or the window losing the focus. Its pause button is pressed
// as the player would press it, once nothing covers it.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "platform/engine/GameObject.h"
#include "race/Pause.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

constexpr float kPausedScale = 0.001f;

class PauseWhenAwayTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override { registerGameScenes(*bench.engine); }
    // The first race of a player shows the instructions after the loading
    // overlay; later ones go straight to the start lights.
    Pause& race(bool first) {
        bench.prefs().setInt(keys::LevelNumber, 1);
        bench.prefs().setInt(keys::gameplaystart, first ? 0 : 1);
        bench.engine->loadSceneNow("Race");
        return *bench.engine->scene()->findObjectOfType<Pause>();
    }
    Engine& e() { return *bench.engine; }
    bool paused(const Pause& p) { return p.PauseSetting->activeInHierarchy() && e().time().timeScale == kPausedScale; }
    bool running(const Pause& p) { return !p.PauseSetting->activeInHierarchy() && e().time().timeScale == 1.f; }
    void closeInstructions() { e().scene()->findByName("InstructionOkBtn")->getComponent<Button>()->click(); }
};

TEST_F(PauseWhenAwayTest, GoingAwayMidRaceOpensThePausePanelAsItsButtonDoes) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "the background" : "the focus lost");
        Pause& p = race(false);
        bench.seconds(1.0);
        ASSERT_TRUE(running(p));
        if (background) e().applicationPause(true);
        else e().applicationFocus(false);
        EXPECT_TRUE(paused(p));
        // Coming back leaves it paused; going away again presses nothing more.
        if (background) e().applicationPause(false);
        else e().applicationFocus(true);
        bench.seconds(0.5);
        if (background) e().applicationPause(true);
        else e().applicationFocus(false);
        bench.seconds(0.5);
        EXPECT_TRUE(paused(p));
        e().scene()->findByName("ResumeBtn")->getComponent<Button>()->click();
        bench.seconds(0.5);
        EXPECT_TRUE(running(p)) << "once pressed, the pause is not pressed again unasked";
    }
}

// The loading overlay, then on a first race the instructions over their
// see-through backdrop, cover the pause button: a race paused under them
// would never start. The press waits for them to go.
TEST_F(PauseWhenAwayTest, UnderTheStartsCoversThePressWaitsForThemToGo) {
    struct Case {
        const char* name;
        bool first;  // the instructions follow the overlay
        bool background;
        bool comeBack;  // the player returns while the cover is up
        bool wantPaused;
    };
    // clang-format off
    const Case cases[] = {
        {"background, later race",              false, true,  false, true},
        {"background, first race",              true,  true,  false, true},
        {"background and back, first race",     true,  true,  true,  true},   // waits whatever the focus does
        {"focus lost, first race",              true,  false, false, true},
        {"focus lost and won back, first race", true,  false, true,  false},  // the player is back: no pause
        {"focus lost and won back, later race", false, false, true,  false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pause& p = race(c.first);
        bench.seconds(0.1);
        ASSERT_TRUE(p.LoadingPanl->enabled());
        const auto goAway = [&] { c.background ? e().applicationPause(true) : e().applicationFocus(false); };
        const auto comeBack = [&] { c.background ? e().applicationPause(false) : e().applicationFocus(true); };
        goAway();
        EXPECT_TRUE(running(p)) << "pressed under the loading overlay";
        if (c.comeBack && !c.first) {
            bench.seconds(0.05);
            comeBack();
        }
        bench.seconds(c.comeBack && !c.first ? 0.1 : 0.15);  // the overlay goes at 0.2 s
        ASSERT_FALSE(p.LoadingPanl->enabled());
        if (c.first) {
            EXPECT_TRUE(running(p)) << "pressed under the instructions";
            if (c.comeBack) comeBack();
            bench.seconds(0.2);
            EXPECT_TRUE(running(p)) << "pressed under the instructions";
            closeInstructions();
        }
        bench.frames(2);
        EXPECT_EQ(paused(p), c.wantPaused);
        EXPECT_EQ(running(p), !c.wantPaused);
    }
}

}  // namespace
}  // namespace dl
