// The built "Ending" scene driven as a player would, through the automation
// driver: the results and the score after a race, the double-coins offer,
// the three ways back to the menu, and quitting.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "SceneDrive.h"
#include "Fixture.h"
#include "ads/LocalAds.h"
#include "app/Driver.h"
#include "data/Keys.h"
#include "menus/endScreen.h"
#include "platform/analytics/EventLog.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A race just run at level 5: the player first in 75.3 s with 12 drifts and
// 3 nitro bursts (450 points at x5), the four rivals behind.
class EndingDrive : public test::SceneDrive {
public:
    // The preferences are seeded in the constructor, before any scene loads, and a test overrides
    // what it needs ahead of start(), as the outcome cases do with winlose.
    EndingDrive() : SceneDrive("ending-scene") {
        bench.outcome().winlose = 1;
        PreferenceStore& p = bench.prefs();
        p.setInt(keys::onlyone, 2);
        p.setInt(keys::LevelNumber, 5);
        p.setInt(keys::LockNumber, 5);
        p.setInt(keys::PlayerPosition, 1);
        p.setFloat(keys::playertime, 75.3f);
        p.setInt(keys::skid, 12);
        p.setInt(keys::nos, 3);
        const std::string_view places[] = {keys::A1Position, keys::A2Position, keys::A3Position, keys::A4Position};
        const std::string_view times[] = {keys::a1, keys::a2, keys::a3, keys::a4};
        const float seconds[] = {80.5f, 90.f, 100.f, 125.4f};
        for (int k = 0; k < 4; ++k) {
            // The player holds place 1, so the rivals take 2 to 5: k = 0 stores place 2 with 80.5
            // s, k = 3 stores place 5 with 125.4 s.
            p.setInt(places[k], k + 2);
            p.setFloat(times[k], seconds[k]);
        }
    }

    int coins() { return bench.prefs().getInt(keys::coins); }
    // Read through the driver's statics, not from an object in the scene, so it can still be asked
    // after the Ending scene has given way to the menu.
    bool endingFlag() { return ok({{"cmd", "statics"}})["endScreen.EndingBool"]; }
    // The balance has to be set before the load, because loading the scene already pays the score
    // into it. No time is advanced here, so the loading overlay is still up on return.
    void start(int coinsBefore) {
        bench.prefs().setInt(keys::coins, coinsBefore);
        ok({{"cmd", "load"}, {"scene", "Ending"}});
    }
    // Past the loading overlay: the banner and the main panel are up.
    void results() { ok({{"cmd", "advance"}, {"seconds", 2.5}}); }
};

// GoogleTest builds a new fixture for each test, so the race's results are seeded afresh every
// time.
class EndingSceneTest : public ::testing::Test, protected EndingDrive {};

struct OutcomeCase {
    int winlose;
    const char* banner;
    const char* otherBanner;
};

// The case's name, in the test's name and in failure messages.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.banner; }

class EndingOutcome : public ::testing::TestWithParam<OutcomeCase>, protected EndingDrive {};

TEST_P(EndingOutcome, PaysTheScoreAtOnceThenShowsTheBannerTableAndScore) {
    // Only the win flag differs between the two cases. The stored place stays 1, so the table, the
    // "1st" labels and the payment of 450 are expected to be the same after a loss.
    bench.outcome().winlose = GetParam().winlose;
    start(100);
    EXPECT_EQ(coins(), 550);
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("MainPanel"));

    results();
    EXPECT_FALSE(shown("Loading"));
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_TRUE(shown(GetParam().banner));
    EXPECT_FALSE(shown(GetParam().otherBanner));
    // Rows run in finishing order. The expected text is minutes, seconds within the minute, then
    // the whole seconds of the entire time: 125.4 s gives 02, 05 and 125.
    const std::pair<const char*, const char*> rows[] = {
        {"You", "01:15:75"},       {"PLAYER 01", "01:20:80"},  {"PLAYER 02", "01:30:90"},
        {"PLAYER 03", "01:40:100"}, {"PLAYER 04", "02:05:125"},
    };
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(text("pos" + std::to_string(n)), rows[n - 1].first) << n;
        EXPECT_EQ(text("Time" + std::to_string(n)), rows[n - 1].second) << n;
        EXPECT_EQ(shown("Red" + std::to_string(n)), n == 1) << n;
    }
    EXPECT_EQ(text("PlayerPosition"), "1st");
    EXPECT_EQ(text("PlayerPosition2"), "1st");
    EXPECT_EQ(text("XTime"), "x5");
    EXPECT_EQ(text("TotalResult"), "450");
    EXPECT_EQ(coins(), 550);  // paid once, however many frames ran
}

INSTANTIATE_TEST_SUITE_P(WinAndLoss, EndingOutcome,
                         ::testing::Values(OutcomeCase{1, "winpanel", "losepanel"},
                                           OutcomeCase{0, "losepanel", "winpanel"}),
                         ::testing::PrintToStringParamName());

TEST_F(EndingSceneTest, DoubleCoinsPaysTheScoreOnceMoreAndGoes) {
    ok({{"cmd", "ads"}, {"rewarded", true}});
    start(100);
    EXPECT_FALSE(click("DoubleCoinsBtn"));  // under the loading overlay's wait
    results();
    EXPECT_TRUE(click("DoubleCoinsBtn"));
    // 100 to begin with, 450 paid on load and 450 for the offer make 1000. The total shown counts
    // the score alone, 2 x 450 = 900, without the starting 100.
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(text("TotalResult"), "900");
    EXPECT_FALSE(shown("DoubleCoinsBtn"));
    EXPECT_FALSE(click("DoubleCoinsBtn"));
    EXPECT_EQ(coins(), 1000);
}

struct LeaveCase {
    const char* button;
    int coinsBefore;
    const char* nextScene;
    bool levelSelect;  // the flag, and so the menu's panel
    int levelAfter;
};

// The balance is part of the name because SkipBtn appears twice, and GoogleTest needs parameter
// names to be unique: SkipBtnWith2500 and SkipBtnWith0.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.button << "With" << c.coinsBefore; }

class LeavingTheEnding : public ::testing::TestWithParam<LeaveCase>, protected EndingDrive {};

TEST_P(LeavingTheEnding, EachButtonLoadsItsSceneWithTheFlagTheMenuReads) {
    const LeaveCase& c = GetParam();
    start(c.coinsBefore);
    results();
    EXPECT_TRUE(click(c.button));
    // Checked before the step that brings up the next scene, since the menu clears the flag once
    // it has read it.
    EXPECT_EQ(endingFlag(), c.levelSelect);
    ok({{"cmd", "step"}});
    EXPECT_EQ(scene(), c.nextScene);
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), c.levelAfter);
    // The panels below belong to the menu, so the case that ends in the Ending scene stops here.
    if (std::string(c.nextScene) != "Menu") return;
    EXPECT_EQ(shown("LevelScr"), c.levelSelect);
    EXPECT_EQ(shown("MenuScr"), !c.levelSelect);
    EXPECT_FALSE(endingFlag());  // read once by the menu
    if (c.levelSelect) {
        // After SkipBtn this is Level6, one past the level just raced, so the skip must have
        // opened it as well as selected it.
        EXPECT_EQ(get("@Level" + std::to_string(c.levelAfter) + ".interactable"), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeavingTheEnding,
                         ::testing::Values(LeaveCase{"SkipBtn", 2500, "Menu", true, 6},
                                           LeaveCase{"SkipBtn", 0, "Ending", false, 5},  // 450 < 2500
                                           LeaveCase{"RestartBtn", 0, "Menu", true, 5},
                                           LeaveCase{"MenuBtn", 0, "Menu", false, 5}),
                         ::testing::PrintToStringParamName());

TEST_F(EndingSceneTest, TheBackKeyAsksBeforeQuittingAndYesQuitsWithTheReport) {
    start(0);
    ok({{"cmd", "key"}, {"key", "Escape"}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(shown("QuitSetting"));
    // The reply is dropped on purpose: asking for the events empties the list, so the single event
    // counted below can only come from the Yes button.
    ok({{"cmd", "events"}});
    EXPECT_TRUE(click("QuitYesBtn"));
    EXPECT_EQ(ok({{"cmd", "engine"}})["quitRequested"], true);
    const json events = ok({{"cmd", "events"}})["events"];
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "Quit");
}

}  // namespace
}  // namespace dl
