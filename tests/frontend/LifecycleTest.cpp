// The phone's lifecycle, without a phone: the system's events are pushed
// into SDL's queue of a real window on the offscreen driver, mid-race, and
// the test looks at the game between frames. Going to the background pauses
// the race on its panel, pauses the sound and gets the event log onto the
// disk; coming back brings the sound back and leaves the race paused; the
// system closing the app saves and ends the run; low memory and a lost GL
// context drop GL objects that come back drawing the very same picture.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "data/Keys.h"
#include "frontend/AppEvents.h"
#include "frontend/audio/AudioOut.h"
#include "frontend/FrontEnd.h"
#include "frontend/gl/Gl.h"
#include "frontend/Scratch.h"
#include "frontend/gl/Window.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/EventLog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

TEST(AppEventsTest, GoingAwayPausesAndSavesComingBackOnlyBringsTheSoundBack) {
    const struct {
        std::uint32_t type;
        AppEventActions want;
    } cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, {.pauseRace = true, .pauseAudio = true, .save = true}},
        {SDL_APP_DIDENTERBACKGROUND, {.pauseRace = true, .pauseAudio = true, .save = true}},
        {SDL_APP_WILLENTERFOREGROUND, {}},
        {SDL_APP_DIDENTERFOREGROUND, {.backInFront = true, .resumeAudio = true}},  // the race stays paused
        {SDL_APP_TERMINATING, {.save = true, .quit = true}},
        {SDL_APP_LOWMEMORY, {.trimCaches = true}},
        {SDL_RENDER_DEVICE_RESET, {.rebuildGl = true}},
        {SDL_QUIT, {}},  // the window's own close goes its usual way
        {SDL_WINDOWEVENT, {}},
        {SDL_KEYDOWN, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const AppEventActions got = appEventActions(c.type);
        EXPECT_EQ(got.pauseRace, c.want.pauseRace);
        EXPECT_EQ(got.backInFront, c.want.backInFront);
        EXPECT_EQ(got.pauseAudio, c.want.pauseAudio);
        EXPECT_EQ(got.resumeAudio, c.want.resumeAudio);
        EXPECT_EQ(got.save, c.want.save);
        EXPECT_EQ(got.quit, c.want.quit);
        EXPECT_EQ(got.trimCaches, c.want.trimCaches);
        EXPECT_EQ(got.rebuildGl, c.want.rebuildGl);
    }
}

// A race in a window of its own data folder, on SDL's silent audio device,
// the instructions closed at 0.5 s; `each` sees every frame (counted from
// 1) and ends the run with false.
struct RaceRun {
    int level = 1;
    int quality = 2;
    std::vector<std::string> clicks = {"InstructionOkBtn"};
    bool replay = false;  // the engine's frames run by the run itself, as a replay's are
};

fs::path dataFolder(const std::string& name) {
    const fs::path d = test::scratchIn("dustline-lifecycle", name);
    fs::remove_all(d);
    return d;
}

int runRace(const fs::path& data, const RaceRun& r, const std::function<bool(FrameView&, int)>& each) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device to pause, on any machine
    GameOptions game;
    game.dataDir = data.string();
    game.window = true;
    FrontEndOptions o;
    o.width = 960;
    o.height = 540;
    o.clicks = r.clicks;
    int frame = 0;
    o.afterFrame = [&](FrameView& v) { return each(v, ++frame); };
    if (r.replay) {
        o.runFrames = [](Engine& e, float step) { e.frame(step); };
        o.takeKey = [](Engine&, int, bool) {};
    }
    return runWindow(
        [&] {
            auto e = makeGame(game);
            e->prefs().setInt(keys::LevelNumber, r.level);
            e->prefs().setInt(keys::Quality, r.quality);
            e->setQuality(r.quality);
            e->loadSceneNow("Race");
            return e;
        },
        o);
}

void push(std::uint32_t type) {
    SDL_Event ev{};
    ev.type = type;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

void pushFocus(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

bool panelShown(Engine& e) {
    GameObject* p = e.scene() ? e.scene()->findByName("PauseSetting") : nullptr;
    return p && p->activeInHierarchy();
}

constexpr float kPausedScale = 0.001f;

// Events queued for the writer thread, to be found on disk at once.
constexpr int kProbes = 3000;
void sendProbes(Engine& e) {
    Analytics* a = e.service<Analytics>();
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < kProbes; ++i) a->customEvent("lifecycle_probe", {{"i", std::int64_t{i}}});
}

int probesOnDisk(const fs::path& data) {
    std::ostringstream out, err;
    printEvents(data, out, err);
    int n = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) n += line.find("lifecycle_probe") != std::string::npos;
    return n;
}

// A preference as the file holds it, read by a connection of its own.
int prefOnDisk(const fs::path& data, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

TEST(LifecycleTest, TheBackgroundPausesTheRaceAndTheSoundAndComingBackShowsThePausePanel) {
    const fs::path data = dataFolder("background");
    bool checked = false;
    const int code = runRace(data, {}, [&](FrameView& v, int frame) {
        Engine& e = v.engine();
        if (frame < 120) return true;  // 2 s: racing
        if (frame == 120) {
            EXPECT_EQ(e.time().timeScale, 1.f) << "the race runs before it goes to the background";
            EXPECT_FALSE(panelShown(e));
            EXPECT_TRUE(v.audio().isOpen()) << "the dummy audio driver opens a device";
            EXPECT_FALSE(v.audio().suspended());
            sendProbes(e);
            e.prefs().setInt("lifecycle.probe", 42);  // queued for the store's writer thread
            push(SDL_APP_WILLENTERBACKGROUND);
            push(SDL_APP_DIDENTERBACKGROUND);
            v.handleEvents();
            // All of it before the next frame: the app may get none.
            EXPECT_EQ(prefOnDisk(data, "lifecycle.probe"), 42) << "the preferences reached the disk";
            EXPECT_EQ(e.time().timeScale, kPausedScale);
            EXPECT_TRUE(panelShown(e));
            EXPECT_TRUE(v.audio().suspended());
            EXPECT_EQ(probesOnDisk(data), kProbes) << "every event reached the disk";
            return true;
        }
        if (frame == 180) {  // a second in the background, then back
            EXPECT_TRUE(v.audio().suspended());
            push(SDL_APP_WILLENTERFOREGROUND);
            push(SDL_APP_DIDENTERFOREGROUND);
            pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            v.handleEvents();
            EXPECT_FALSE(v.audio().suspended());
            return true;
        }
        if (frame < 300) return true;
        // Two seconds later the race still waits on its panel for the player.
        EXPECT_EQ(e.time().timeScale, kPausedScale);
        EXPECT_TRUE(panelShown(e));
        EXPECT_FALSE(v.audio().suspended());
        checked = true;
        return false;
    });
    if (code == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(checked);
}

// The window losing the focus pauses the race as the background does, but
// a player back before the pause button could be pressed (under the
// loading overlay) finds the race running on.
TEST(LifecycleTest, TheFocusGoingPausesTheRaceUnlessItComesBackFirst) {
    const fs::path data = dataFolder("focus");
    bool checked = false;
    const int code = runRace(data, {}, [&](FrameView& v, int frame) {
        Engine& e = v.engine();
        if (frame == 2) {
            pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
            v.handleEvents();
            EXPECT_FALSE(panelShown(e)) << "pressed under the loading overlay";
        }
        if (frame == 4) {
            pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            v.handleEvents();
        }
        if (frame < 120) return true;
        EXPECT_FALSE(panelShown(e)) << "paused for a player who came back";
        EXPECT_EQ(e.time().timeScale, 1.f);
        pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
        v.handleEvents();
        EXPECT_TRUE(panelShown(e));
        EXPECT_EQ(e.time().timeScale, kPausedScale);
        checked = true;
        return false;
    });
    if (code == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(checked);
}

// In the race's first moments the loading overlay covers the pause button
// (then the instructions, closed at 0.5 s), and a race paused then would
// never start: the pause waits until the button can be pressed. Coming
// back (the focus with it) before then must not call it off.
TEST(LifecycleTest, ABackgroundDuringTheLoadingOverlayStillEndsOnThePausePanel) {
    const fs::path data = dataFolder("loading");
    bool checked = false;
    const int code = runRace(data, {}, [&](FrameView& v, int frame) {
        Engine& e = v.engine();
        if (frame == 2) {
            push(SDL_APP_WILLENTERBACKGROUND);
            push(SDL_APP_DIDENTERBACKGROUND);
            v.handleEvents();
            EXPECT_FALSE(panelShown(e)) << "pressed under the loading overlay";
            push(SDL_APP_WILLENTERFOREGROUND);
            push(SDL_APP_DIDENTERFOREGROUND);
            pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            v.handleEvents();
            return true;
        }
        if (frame < 60) return true;
        EXPECT_TRUE(panelShown(e));
        EXPECT_EQ(e.time().timeScale, kPausedScale);
        checked = true;
        return false;
    });
    if (code == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(checked);
}

TEST(LifecycleTest, TheSystemClosingTheAppSavesAndEndsTheRunAsClosingTheWindowDoes) {
    const fs::path data = dataFolder("terminating");
    int frames = 0;
    const int code = runRace(data, {}, [&](FrameView& v, int frame) {
        frames = frame;
        if (frame == 60) {
            sendProbes(v.engine());
            push(SDL_APP_TERMINATING);
            v.handleEvents();
            EXPECT_EQ(probesOnDisk(data), kProbes) << "saved before the run ends";
        }
        return frame < 600;  // the test's own way out, should the run go on
    });
    if (code == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 60) << "the run ends with the frame that handled it";
}

// The frame just drawn, bottom row first.
std::vector<std::uint8_t> readFrame(Window& w) {
    const PixelSize s = w.drawable();
    std::vector<std::uint8_t> px(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Bytes that differ between two frames of the same size.
std::size_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Enough different colours that the frame is a picture of the race, not a
// cleared screen.
int colours(const std::vector<std::uint8_t>& px) {
    std::vector<bool> seen(1 << 15);
    int n = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const std::size_t key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
        if (!seen[key]) seen[key] = true, ++n;
    }
    return n;
}

// Mid-race the context is destroyed and a new one made (a day race at the
// quality drawn straight into the window, a night race with multisampling,
// and the lowest quality's smaller buffer); the same state drawn again is
// the same picture to the byte, and the race draws on after it.
TEST(LifecycleTest, ANewGlContextMidRaceDrawsTheSameFrameAsTheOneBefore) {
    const RaceRun cases[] = {{.level = 1, .quality = 2}, {.level = 4, .quality = 3}, {.level = 1, .quality = 0}};
    for (const RaceRun& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " quality " + std::to_string(c.quality));
        const fs::path data = dataFolder("context-" + std::to_string(c.level) + "-" + std::to_string(c.quality));
        bool checked = false;
        const int code = runRace(data, c, [&](FrameView& v, int frame) {
            if (frame < 150) return true;
            if (frame == 150) {
                const auto before = readFrame(v.window());
                EXPECT_GT(colours(before), 200) << "a picture of the race";
                const unsigned generation = v.window().contextGeneration();
                std::string error;
                EXPECT_TRUE(v.window().recreateContext(error)) << error;
                EXPECT_NE(v.window().contextGeneration(), generation);
                v.redraw();
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                EXPECT_EQ(differing(before, readFrame(v.window())), 0u);
                return true;
            }
            // A few frames later the race goes on drawing in the new context.
            EXPECT_GT(colours(readFrame(v.window())), 200);
            checked = true;
            return frame < 160;
        });
        if (code == 2) GTEST_SKIP() << "no window";
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(checked);
    }
}

// The low-memory lines of the log; `dropped` says whether the last let anything go.
int lowMemoryLines(Engine& e, bool& dropped) {
    int n = 0;
    for (const LogLine& l : e.log().lines())
        if (l.text.rfind("low memory", 0) == 0) {
            ++n;
            dropped = l.text.find("let go of 0 ") == std::string::npos;
        }
    return n;
}

TEST(LifecycleTest, LowMemoryDropsTheCachesSaysSoOnceAndTheFrameComesBackTheSame) {
    const fs::path data = dataFolder("low-memory");
    bool checked = false;
    const int code = runRace(data, {}, [&](FrameView& v, int frame) {
        if (frame < 150) return true;
        const auto before = readFrame(v.window());
        push(SDL_APP_LOWMEMORY);
        v.handleEvents();
        bool dropped = false;
        EXPECT_EQ(lowMemoryLines(v.engine(), dropped), 1);
        EXPECT_TRUE(dropped);
        v.redraw();
        EXPECT_EQ(differing(before, readFrame(v.window())), 0u);
        checked = true;
        return false;
    });
    if (code == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(checked);
}

// A replay re-runs recorded inputs, so nothing of the window may reach its
// race: not a tap on the race's pause button, not the focus going, not the
// background. The same events pause a race that is played.
TEST(LifecycleTest, AReplaysRaceHearsNoneOfTheWindowsInput) {
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "played");
        const fs::path data = dataFolder(replay ? "replay-input" : "played-input");
        bool checked = false;
        RaceRun run;
        run.replay = replay;
        const int code = runRace(data, run, [&](FrameView& v, int frame) {
            Engine& e = v.engine();
            if (frame < 150) return true;  // the lights are out and the race is on
            if (frame == 150) {
                // The pause button's middle, top right of a 960x540 window.
                for (const std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                    SDL_Event ev{};
                    ev.type = type;
                    ev.button.button = SDL_BUTTON_LEFT;
                    ev.button.x = 915;
                    ev.button.y = 42;
                    EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
                }
                v.handleEvents();
                EXPECT_EQ(panelShown(e), !replay) << "a tap on the pause button";
                return !panelShown(e);
            }
            if (frame == 160) {
                pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
                push(SDL_APP_WILLENTERBACKGROUND);
                return true;
            }
            if (frame < 200) return true;
            EXPECT_FALSE(panelShown(e)) << "the focus and the background";
            EXPECT_EQ(e.time().timeScale, 1.f);
            checked = true;
            return false;
        });
        if (code == 2) GTEST_SKIP() << "no window";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(checked, replay);  // a played race stopped at its pause panel
    }
}

}  // namespace
}  // namespace dl::fe
