// The start gantry of every race after the first: its lights come on red
// one by one from the panel's showing, turn green with "GO!" in the very
// frame that releases the racers, and the gantry is gone by 5 s.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "platform/vehicles/VehicleController.h"
#include "race/Pause.h"
#include "race/StartLights.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using namespace start_lights;

class StartLightsTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override {
        registerGameScenes(*bench.engine);
        bench.prefs().setInt(keys::gameplaystart, 1);  // not the first race
        bench.prefs().setInt(keys::LevelNumber, 1);
        bench.engine->loadSceneNow("Race");
    }
    Scene& scene() { return *bench.engine->scene(); }
    StartLights& lights() { return *scene().findByName("CounterPanel")->getComponent<StartLights>(); }
    Vec4 colourOf(int quad) {
        return scene().findByName("Quad" + std::to_string(quad))->getComponent<Image>()->color;
    }
    int countColour(Vec4 c) {
        int n = 0;
        for (int q = 1; q <= 5; ++q) n += Vec3(colourOf(q)) == Vec3(c);
        return n;
    }
    bool shown(const char* name) { return scene().findByName(name)->activeInHierarchy(); }
    bool playerReleased() { return scene().findWithTag("Player")->getComponent<VehicleController>()->canControl; }
};

TEST_F(StartLightsTest, LitThenGreenThenGone) {
    const struct {
        double at;
        int red, green;
        bool go, panel;
    } cases[] = {
        {0.25, 1, 0, false, true},  // the panel shows with its first light
        {1.0, 2, 0, false, true},
        {3.5, 5, 0, false, true},
        {4.1, 0, 5, true, true},
        {5.5, 0, 0, false, false},
    };
    double now = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        bench.seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(shown("CounterPanel"), c.panel);
        if (!c.panel) {
            for (int q = 1; q <= 5; ++q) EXPECT_FALSE(shown(("Quad" + std::to_string(q)).c_str()));
            continue;
        }
        for (int q = 1; q <= 5; ++q) EXPECT_TRUE(shown(("Quad" + std::to_string(q)).c_str()));
        EXPECT_EQ(countColour(kRed), c.red);
        EXPECT_EQ(countColour(kGreen), c.green);
        EXPECT_EQ(shown("GoTxt"), c.go);
        // The lights come on in order: the lit ones are the first.
        for (int q = 1; q <= c.red; ++q) EXPECT_EQ(Vec3(colourOf(q)), Vec3(kRed)) << "Quad" << q;
    }
}

// The lights turn green in the frame whose delayed calls release the racers, never a frame late.
TEST_F(StartLightsTest, GreenInTheFrameOfTheRelease) {
    bench.seconds(3.8);
    for (int frame = 0; frame < 30; ++frame) {
        bench.frames(1);
        const bool released = playerReleased();
        EXPECT_EQ(lights().go, released) << "frame " << frame;
        EXPECT_EQ(countColour(kGreen), released ? 5 : 0) << "frame " << frame;
    }
    EXPECT_TRUE(playerReleased());
}

TEST_F(StartLightsTest, OneBeepPerLightAndOneAtTheGo) {
    bench.seconds(2.0);
    EXPECT_EQ(lights().LightBeep->plays, 3);
    EXPECT_EQ(lights().GoBeep->plays, 0);
    bench.seconds(2.5);
    EXPECT_EQ(lights().LightBeep->plays, 5);
    EXPECT_EQ(lights().GoBeep->plays, 1);
    EXPECT_EQ(lights().LightBeep->clip, "start_beep");
    EXPECT_EQ(lights().GoBeep->clip, "start_go");
}

// A pause holds the countdown where it is, as it holds the release.
TEST_F(StartLightsTest, APauseHoldsTheLights) {
    bench.seconds(1.0);
    scene().findObjectOfType<Pause>()->PauseBtn();
    bench.seconds(5.0);
    EXPECT_EQ(countColour(kRed), 2);
    EXPECT_FALSE(lights().go);
    scene().findObjectOfType<Pause>()->ResumeBtn();
    bench.seconds(3.2);
    EXPECT_TRUE(lights().go);
    EXPECT_TRUE(playerReleased());
}

}  // namespace
}  // namespace dl
