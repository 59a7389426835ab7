// `--play` scripts as read from their text: what each line means, the one
// line that tells what is wrong with a bad one, and keys held together
// driving a real race, stepped frame by frame in this process.

#include "frontend/play/PlayScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Game.h"
#include "data/Keys.h"
#include "frontend/input/KeyMap.h"
#include "frontend/play/Play.h"
#include "frontend/Scratch.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {
namespace {

std::optional<std::vector<PlayLine>> read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return readPlayScript(in, "s.play", error);
}

TEST(PlayScriptTest, LinesReadAsTheirVerbKeysAndSeconds) {
    const struct {
        const char* line;
        const char* verb;
        const char* arg;
        std::vector<SDL_Keycode> keys;
        double seconds;
    } cases[] = {
        // The lines scripts were written with mean what they always meant.
        {"hold up 2", "hold", "up", {SDLK_UP}, 2.0},
        {"key escape", "key", "escape", {SDLK_ESCAPE}, 0.0},
        {"tap PlayBtn", "tap", "PlayBtn", {}, 10.0},
        {"tap PlayBtn 3", "tap", "PlayBtn", {}, 3.0},
        {"until Race", "until", "Race", {}, 30.0},
        {"drive", "drive", "", {}, 300.0},
        {"wait 0", "wait", "", {}, 0.0},
        {"type Ann Lee", "type", "Ann Lee", {}, 0.0},
        // Keys held together, in the order named, and the reset key.
        {"hold up+right 1.5", "hold", "up+right", {SDLK_UP, SDLK_RIGHT}, 1.5},
        {"  hold\tright+up+shift  0.25  # nitro as well", "hold", "right+up+shift", {SDLK_RIGHT, SDLK_UP, SDLK_LSHIFT},
         0.25},
        {"key r", "key", "r", {SDLK_r}, 0.0},
        {"key space+r", "key", "space+r", {SDLK_SPACE, SDLK_r}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto lines = read(std::string("# a comment\n\n") + c.line + "\n", error);
        ASSERT_TRUE(lines) << error;
        ASSERT_EQ(lines->size(), 1u);
        const PlayLine& l = lines->front();
        EXPECT_EQ(l.number, 3);
        EXPECT_EQ(l.verb, c.verb);
        EXPECT_EQ(l.arg, c.arg);
        EXPECT_EQ(l.keys, c.keys);
        EXPECT_DOUBLE_EQ(l.seconds, c.seconds);
    }
}

TEST(PlayScriptTest, ABadLineIsOneErrorNamingItsNumberAndWhatIsWrong) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1\njump 3\n", "s.play line 2: unknown command \"jump\""},
        {"wait soon\n", "s.play line 1: cannot read \"wait soon\" as wait SECONDS"},
        {"hold up+right\n", "s.play line 1: cannot read \"hold up+right\" as hold KEY[+KEY...] SECONDS"},
        {"hold up -1\n", "s.play line 1: cannot read \"hold up -1\" as hold KEY[+KEY...] SECONDS"},
        {"hold up inf\n", "s.play line 1: cannot read \"hold up inf\" as hold KEY[+KEY...] SECONDS"},
        {"key up right\n", "s.play line 1: cannot read \"key up right\" as key KEY[+KEY...]"},
        {"tap\n", "s.play line 1: cannot read \"tap\" as tap NAME [SECONDS]"},
        {"# fine\n\nhold f 2\n", "s.play line 3: no key named \"f\""},
        {"key R\n", "s.play line 1: no key named \"R\""},
        {"hold up+f 2\n", "s.play line 1: no key named \"f\" in \"up+f\""},
        {"hold up+ 2\n", "s.play line 1: a \"+\" with no key beside it in \"up+\""},
        {"key +r\n", "s.play line 1: a \"+\" with no key beside it in \"+r\""},
        {"hold up++right 2\n", "s.play line 1: a \"+\" with no key beside it in \"up++right\""},
        {"hold up+right+up 2\n", "s.play line 1: \"up\" named twice in \"up+right+up\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        EXPECT_FALSE(read(c.script, error));
        EXPECT_EQ(error, c.error);
    }
}

// The heading's change from `from` (level, unit), in degrees: positive to the right.
float turnedFrom(const Transform& t, Vec3 from) {
    const Vec3 f = t.forward(), right = glm::cross(Vec3{0.f, 1.f, 0.f}, from);
    return std::atan2(glm::dot(f, right), glm::dot(f, from)) * 180.f / 3.14159265f;
}

Vec3 levelForward(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::normalize(Vec3{f.x, 0.f, f.z});
}

// A script holding the throttle and the steering together drives the bike
// on level 1 as a person's two hands do: it gathers speed while it turns,
// and R puts it back on the road. The script's key events go through SDL's
// queue to the engine's keys as the window's loop sends them.
TEST(PlayScriptTest, ThrottleAndSteeringHeldTogetherTurnTheBikeAsItSpeedsUp) {
    std::string error;
    auto window = Window::open("play script", 640, 360, error);
    if (!window) GTEST_SKIP() << error;
    const auto script = test::scratchIn("dustline-play-script", "turn.play");
    std::ofstream(script) << "hold up+right 1.5\nkey r\n";
    auto player = ScriptedPlayer::load(script.string(), error);
    ASSERT_TRUE(player) << error;

    GameOptions options;
    options.dataDir = test::scratchIn("dustline-play-script", "data").string();
    auto engine = makeGame(options);
    ASSERT_TRUE(engine);
    engine->prefs().setInt(keys::LevelNumber, 1);
    engine->prefs().setInt(keys::gameplaystart, 1);  // the start lights, not the first race's instructions
    ASSERT_TRUE(engine->loadSceneNow("Race"));
    GameObject* bike = engine->scene()->findWithTag("Player");
    ASSERT_TRUE(bike);
    auto* vc = bike->getComponent<VehicleController>();
    ASSERT_TRUE(vc);
    for (int i = 0; i < 60 * 10 && !vc->canControl; ++i) engine->frame(1.f / 60.f);
    ASSERT_TRUE(vc->canControl) << "the start lights let the bike go";

    const Ui ui;  // taps alone look at the widgets; this script has none
    double now = 0.0;
    auto frame = [&] {
        EXPECT_EQ(player->step(*engine, ui, *window, now), ScriptedPlayer::Status::Running) << player->failure();
        for (SDL_Event ev; SDL_PollEvent(&ev);)
            if (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP)
                if (auto k = engineKeyFor(ev.key.keysym.sym, ev.key.keysym.scancode))
                    engine->setKey(*k, ev.type == SDL_KEYDOWN);
        engine->frame(1.f / 60.f);
        now += 1.0 / 60.0;
    };
    const Vec3 start = levelForward(bike->transform());
    const float startSpeed = vc->speed();
    for (int i = 0; i < 45; ++i) frame();
    const float halfSpeed = vc->speed(), halfTurn = turnedFrom(bike->transform(), start);
    EXPECT_GT(halfSpeed, startSpeed + 2.f);
    EXPECT_GT(halfTurn, 3.f);
    for (int i = 0; i < 45; ++i) frame();
    EXPECT_GT(vc->speed(), halfSpeed + 2.f) << "still gathering speed in the turn";
    EXPECT_GT(turnedFrom(bike->transform(), start), halfTurn + 5.f) << "still turning right";
    EXPECT_GT(vc->steerInput, 0.5f);
    EXPECT_EQ(vc->throttleInput, 1.f);

    const auto resets = vc->resets;
    for (int i = 0; i < 40; ++i) frame();  // the pause between lines, then R pressed and let go
    EXPECT_EQ(vc->resets, resets + 1);
    EXPECT_FALSE(engine->keyHeld('r'));
}

}  // namespace
}  // namespace dl::fe
