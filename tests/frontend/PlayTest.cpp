// The game played in its window as a person plays it, by `dustline --play`:
// mouse presses at the buttons on screen and the arrow keys, from the first
// start to the results and back to the menu.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/Keys.h"
#include "frontend/gl/Png.h"
#include "frontend/Scratch.h"
#include "platform/store/PreferenceStore.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return test::scratchIn("dustline-play", name); }

using test::slurp;

struct Played {
    int exit = -1;
    std::string out, err;
    fs::path data;
};

// Plays `script` (a file's text) from a fresh data folder, in the scratch
// folder; `before` may store values in it first.
Played play(const std::string& name, const std::string& script, const std::string& args = "",
            const std::function<void(PreferenceStore&)>& before = {}) {
    const fs::path file = scratch(name + ".play");
    std::ofstream(file) << script;
    Played r;
    r.data = scratch(name + "-data");
    fs::remove_all(r.data);
    if (before) {
        fs::create_directories(r.data);
        before(*PreferenceStore::open(r.data));
    }
    const fs::path out = scratch(name + ".out"), err = scratch(name + ".err");
    const std::string cmd = "cd " + scratch("").string() + " && " + DUSTLINE_EXE + " --data-dir " +
                            r.data.string() +  " --play " + file.string() + " " + args + " > " + out.string() + " 2> " +
                            err.string();
    const int status = std::system(cmd.c_str());
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

TEST(PlayTest, APersonFinishesTheFirstRoundWithTheMouseAndTheArrowKeys) {
    // A window smaller than the 1280x720 layout, so every press goes through the scaling.
    const Played r = play("first-round", slurp(fs::path(DUSTLINE_SOURCE_DIR) / "tests/frontend/play/first-round.play"),
                          "--size 960");
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("play: done"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in \"Menu\""), std::string::npos) << r.out;

    // The race was run by the keys: the bike finished, and the results paid out.
    auto store = PreferenceStore::open(r.data);
    EXPECT_GE(store->getInt(keys::PlayerPosition), 1);
    EXPECT_GT(store->getFloat(keys::playertime), 20.f);
    EXPECT_GT(store->getInt(keys::coins), 0);

    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(readPng(scratch("results.png").string(), shot, error)) << error;
    EXPECT_EQ(shot.width, 960);
}

// Taps land on the buttons where a wide and a nearly square window draw
// them: the first start's cards, the garage's paging and the level select
// at its right edge.
TEST(PlayTest, TapsFindTheButtonsInEveryWindowShape) {
    const std::string script =
        "tap COPPANoBtn\ntap GDPRNoBtn\ntap CCPANoBtn\ntap LanguageCloseBtn\ntap SettingsBackBtn\n"
        "tap NextQuadBtn\nshown BuyBtn\ntap PlayBtn\ntap CloseAd\ntap Level1\ntap StartBtn\nuntil Race\n";
    for (const char* size : {"2400x1080", "1024x768"}) {
        SCOPED_TRACE(size);
        const Played r = play(std::string("shapes-") + size, script, std::string("--size ") + size);
        EXPECT_EQ(r.exit, 0) << r.out << r.err;
    }
}

// A press reaches what a person's would: not a button under a dialog, and
// a wait that runs out ends the run with the line and what was missing.
TEST(PlayTest, ATapOnACoveredButtonWaitsAndFailsNamingIt) {
    const Played r = play("covered", "tap PlayBtn 1\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("play line 1 (tap PlayBtn): PlayBtn was not there to tap within 1 s"), std::string::npos)
        << r.err;
}

// In a race's first 0.2 s the loading overlay still covers everything. A
// pause then must leave the way out in reach: the resume button is tapped
// where a person sees it, and the race then starts (its count-down shows).
TEST(PlayTest, APauseInTheRaceFirstMomentsCanAlwaysBeResumed) {
    const struct {
        const char* way;
        const char* first;
    } cases[] = {
        {"the window losing the focus", "blur\n"},
        {"the Escape key", "key escape\n"},
        {"a phone's back key", "key back\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const std::string script = std::string(c.first) + "shown PauseSetting 3\ntap ResumeBtn 3\nshown CounterPanel 3\n";
        const Played r = play("early-pause", script, "--scene Race --level 1",
                              [](PreferenceStore& s) { s.setInt(keys::gameplaystart, 1); });
        EXPECT_EQ(r.exit, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("play: done"), std::string::npos) << r.out;
    }
}

// A phone's back key on the menu does what Escape does: it asks whether to
// quit, and in the name field it ends the typing (what is typed after it
// goes nowhere; a key that does not end it, `w`, shows the difference).
TEST(PlayTest, ThePhonesBackKeyActsAsEscapeOnTheMenu) {
    auto menu = [](PreferenceStore& s) { s.setInt(keys::onlyone, 2); };
    const Played quit = play("back-quit", "key back\nshown QuitScr 2\n", "", menu);
    EXPECT_EQ(quit.exit, 0) << quit.out << quit.err;

    const struct {
        const char* key;
        const char* name;
    } cases[] = {{"back", "Ann"}, {"escape", "Ann"}, {"w", "AnnBob"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string script = std::string("tap SettingsBtn\ntap playerNametxt\ntype Ann\nkey ") + c.key +
                                   "\ntype Bob\ntap PlayerNameBtn\n";
        const Played r = play("back-name", script, "", menu);
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        EXPECT_EQ(PreferenceStore::open(r.data)->getString(keys::playername), c.name);
    }
}

TEST(PlayTest, ABadScriptIsRefusedNamingTheLine) {
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command \"jump\""},
        {"# fine\nhold f 2\n", "line 2: no key named \"f\""},
        {"wait soon\n", "line 1: cannot read \"wait soon\""},
        {"tap\n", "line 1: cannot read \"tap\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Played r = play("bad", c.script);
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace dl::fe
