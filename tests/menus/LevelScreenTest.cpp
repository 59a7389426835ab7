// The level select screen: unlocking up to "LockNumber" (raised to the level
// last won or skipped to), the level bar, the coin skip, the chosen level's
// mode labels and the start of the race.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "menus/LevelScreen.h"
#include "scenes/SceneKit.h"

namespace dl {
namespace {

// Builds a menu scene by hand around one LevelScreen and checks what it does with three stored
// numbers: the unlocked count, the chosen level and the coins. The path is the same in nearly
// every test: open writes the preferences, loads "Menu" so that build wires the component, and the
// test then presses buttons or calls methods and reads back preferences, labels and active flags.
// The preferences and any fixture switch must be set before the load, because the screen takes
// them in as it opens. Table tests reopen the screen for each row on the same bench, and the
// helpers look at the latest screen through the shared pointer.
class LevelScreenTest : public ::testing::Test {
protected:
    test::Bench bench;
    // Replaced by each build, so after a second open the helpers below report on the new scene and
    // a reference kept from the first open is stale.
    LevelScreen* screen = nullptr;
    // The expected counts rest on this number: a stored count of 99 can open no more than 30
    // buttons.
    int buttons = 30;
    // Read by build, so a test has to set it before calling open.
    bool skipShownInScene = true;

    // An empty scene is enough here: the tests only look at whether "Race" is requested and
    // whether it becomes the current scene.
    void SetUp() override { bench.engine->registerScene("Race", [](Scene&) {}); }

    // Writes all three keys on every call, so a table row never inherits a level or a balance that
    // the previous row left in the preferences.
    LevelScreen& open(int lock, int level, int coins) {
        bench.prefs().setInt(keys::LockNumber, lock);
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.prefs().setInt(keys::coins, coins);
        bench.load("Menu", [this](Scene& s) { build(s); });
        return *screen;
    }
    void build(Scene& s) {
        screen = kit::object(s, "LevelScreen")->addComponent<LevelScreen>();
        LevelScreen& l = *screen;
        auto obj = [&](const char* name) { return kit::object(s, name); };
        for (int i = 0; i < buttons; ++i) {
            // The binding carries the 1-based level while the vector is 0-based: the button at
            // index 6 reads "7" and calls levelNumber(7).
            Button* b = kit::button(s, "Level", nullptr, {}, std::to_string(i + 1), &l, "levelNumber", i + 1);
            b->interactable = i == 0;  // level 1 is open from the start
            l.levels.push_back(&b->gameObject());
        }
        l.SkipLevelBtn = kit::object(s, "SkipLevelBtn", nullptr, skipShownInScene);
        // The "-" is a marker. A label that still reads "-" was not written by the screen, which
        // is how a refused skip is recognised later.
        l.CoinsTxt = kit::text(s, "CoinsTxt", nullptr, {}, "-");
        l.LevelPart1 = obj("LevelPart1");
        l.LevelPart2 = obj("LevelPart2");
        l.LevelPart3 = obj("LevelPart3");
        l.Classictxt = obj("Classictxt");
        l.TimeTrialtxt = obj("TimeTrialtxt");
        l.OnevsOnetxt = obj("OnevsOnetxt");
        l.Eliminationtxt = obj("Eliminationtxt");
        l.ClassictxtD = obj("ClassictxtD");
        l.TimeTrialtxtD = obj("TimeTrialtxtD");
        l.OnevsOnetxtD = obj("OnevsOnetxtD");
        l.EliminationtxtD = obj("EliminationtxtD");
        l.LevelNumbertxt = kit::text(s, "LevelNumbertxt", nullptr, {}, "-");
        l.FivePlayer = obj("FivePlayer");
        l.TwoPlayer = obj("TwoPlayer");
        l.secondbr = obj("secondbr");
        l.thirdbr = obj("thirdbr");
        l.levelidentity = kit::text(s, "levelidentity", nullptr, {}, "-");
        l.StartBtn = kit::button(s, "StartBtn", nullptr, {}, "Start", &l, "loadScene");
        // Starts closed, so a test that finds it open knows the screen opened it.
        l.StartBtn->interactable = false;
    }
    int unlocked() {
        int n = 0;
        // Adds each flag as 0 or 1. Every entry must be an object with a Button, so this cannot be
        // used on a scene with gaps in the list.
        for (GameObject* o : screen->levels) n += o->getComponent<Button>()->interactable;
        return n;
    }
    bool buttonOpen(int level) {
        // Takes a level from 1 up. Level 0 would turn into a huge index after the cast.
        return screen->levels[static_cast<std::size_t>(level - 1)]->getComponent<Button>()->interactable;
    }
    // 1, 2 or 3 for the part of the level bar on show, 0 for none; -1 for several.
    int barPart() {
        const bool on[] = {screen->LevelPart1->activeSelf(), screen->LevelPart2->activeSelf(),
                           screen->LevelPart3->activeSelf()};
        const int count = on[0] + on[1] + on[2];
        // Several parts at once get their own result, so that a part left on by mistake is not
        // reported as a valid one.
        if (count > 1) return -1;
        return on[0] ? 1 : on[1] ? 2 : on[2] ? 3 : 0;
    }
    // Reads the stored value back rather than remembering what open was given, since opening the
    // screen may raise it.
    int lock() { return bench.prefs().getInt(keys::LockNumber); }
    int coins() { return bench.prefs().getInt(keys::coins); }
};

TEST_F(LevelScreenTest, AFirstVisitUnlocksNothingAndHidesTheSkip) {
    LevelScreen& l = open(0, 0, 0);
    EXPECT_EQ(unlocked(), 1);  // only the scene's own level 1
    EXPECT_EQ(barPart(), 1);
    // The scene had it on show, so it was the screen that hid it.
    EXPECT_FALSE(l.SkipLevelBtn->activeSelf());
    EXPECT_EQ(l.levelidentity->text, "0");
    // The screen logs the number of the bar part it shows, here part 1.
    EXPECT_TRUE(bench.engine->log().contains("1"));
}

TEST_F(LevelScreenTest, OpeningRaisesTheUnlockedCountToTheLevelWonOrSkippedTo) {
    struct Case {
        int lock, level, lockAfter, unlockedAfter;
    };
    // The stored count becomes the larger of the two numbers: 0 and 2 give 2, while 5 and 3 stay
    // at 5.
    const Case cases[] = {
        {0, 2, 2, 2},    // after winning level 1
        {5, 3, 5, 5},    // never lowered
        {7, 7, 7, 7},
        {29, 30, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << c.lock << " level " << c.level);
        LevelScreen& l = open(c.lock, c.level, 0);
        EXPECT_EQ(lock(), c.lockAfter);
        EXPECT_EQ(unlocked(), c.unlockedAfter);
        // The total alone could be right with the wrong buttons open, so the highest unlocked
        // level is checked as well.
        EXPECT_TRUE(buttonOpen(c.unlockedAfter));
        EXPECT_EQ(l.levelidentity->text, std::to_string(c.lockAfter));
    }
}

TEST_F(LevelScreenTest, TheLevelBarShowsThePartOfTheUnlockedCount) {
    // The pairs sit on both sides of each boundary: 0 to 9 is part 1, 10 to 19 part 2, 20 to 29
    // part 3, and from 30 on no part is shown. The level is 0 throughout, so opening does not move
    // the count.
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {29, 3}, {30, 0}, {99, 0}};
    for (auto [lockNumber, part] : cases) {
        SCOPED_TRACE(lockNumber);
        // The log keeps growing across rows, so only the lines added by this open may be judged.
        const std::size_t linesBefore = bench.engine->log().lines().size();
        open(lockNumber, 0, 0);
        EXPECT_EQ(barPart(), part);
        const auto& lines = bench.engine->log().lines();
        if (part == 0) {
            // With no part to show, opening must not log anything at all.
            EXPECT_EQ(lines.size(), linesBefore);
        } else {
            ASSERT_GT(lines.size(), linesBefore);
            EXPECT_EQ(lines.back().text, std::to_string(part));
        }
    }
}

// Shown exactly where a press would sell a level, whatever the scene set.
TEST_F(LevelScreenTest, TheSkipButtonIsShownOnlyWhereItSellsALevel) {
    struct Case {
        int lock, level, coins;
        bool shown;
    };
    // Opening first raises the count to the level, and the offer is judged on the result: 28 with
    // level 29 becomes 29, so level 30 could still be sold but 2499 is one coin short. With 0 and
    // level 30 the count is already 30, and no balance brings the button back.
    const Case cases[] = {
        {0, 0, 9000, false},    // no level chosen
        {0, -3, 9000, false},
        {0, 1, 2500, true},
        {28, 29, 2499, false},  // not enough coins
        {29, 29, 2500, true},
        {0, 30, 0, false},      // level 30 unlocks 30: nothing left to sell
        {0, 30, 9000, false},
        {30, 12, 9000, false},  // an earlier level chosen with 30 unlocked
        {45, 51, 9000, false},
    };
    // Each row runs from both starting states, so the screen has to show the button as well as
    // hide it.
    for (const Case& c : cases)
        for (bool inScene : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "lock " << c.lock << " level " << c.level << " coins " << c.coins
                                              << (inScene ? ", shown by the scene" : ", hidden by the scene"));
            skipShownInScene = inScene;
            LevelScreen& l = open(c.lock, c.level, c.coins);
            EXPECT_EQ(l.SkipLevelBtn->activeSelf(), c.shown);
        }
}

// A race without a level has no track: Start waits for a level to be chosen.
TEST_F(LevelScreenTest, StartIsClosedUntilALevelIsChosen) {
    struct Case {
        int level;
        bool open;
    };
    // Levels 1 to 50 open Start, though the scene has only 30 level buttons: the limit is the
    // range of levels, not the buttons. The closed rows come first, so no earlier press can have
    // left a scene pending when they are checked.
    const Case cases[] = {{0, false}, {-1, false}, {51, false}, {1, true}, {50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelScreen& l = open(0, c.level, 0);
        EXPECT_EQ(l.StartBtn->interactable, c.open);
        // A press on a closed button reports false and must not reach loadScene.
        EXPECT_EQ(l.StartBtn->click(), c.open);
        EXPECT_EQ(bench.engine->pendingScene().has_value(), c.open);
    }
    // Opens with no level, so it is the press on level 1 that enables Start, without the screen
    // being loaded again.
    LevelScreen& l = open(0, 0, 0);
    ASSERT_TRUE(l.levels[0]->getComponent<Button>()->click());  // level 1, then Start at once
    EXPECT_TRUE(l.StartBtn->click());
    EXPECT_EQ(bench.engine->pendingScene(), "Race");
}

TEST_F(LevelScreenTest, ASkipSpends2500CoinsForOneMoreUnlockedLevel) {
    struct Case {
        int lock, level, coins;
        int coinsAfter, lockAfter;
        bool skipShownAfter;
    };
    // From a count of 0 the skip goes straight to 2, because level 1 is open anyway and selling it
    // would give nothing. With 5000 coins at level 5, 2500 remain, enough for another skip, so the
    // button stays; in the other rows either the coins or the levels have run out.
    const Case cases[] = {
        {0, 1, 3000, 500, 2, false},   // skipping level 1 unlocks level 2
        {0, 0, 2500, 0, 2, false},
        {5, 5, 5000, 2500, 6, true},
        {29, 29, 2500, 0, 30, false},
        {-4, 0, 2600, 100, 2, false},  // a negative count unlocks like none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << c.lock << " coins " << c.coins);
        LevelScreen& l = open(c.lock, c.level, c.coins);
        // Called directly because the skip object has no Button here, and because the sale also
        // has to work in the rows where it is hidden.
        l.SkipLevel();
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(l.CoinsTxt->text, std::to_string(c.coinsAfter));
        EXPECT_EQ(lock(), c.lockAfter);
        EXPECT_EQ(unlocked(), std::max(c.lockAfter, 1));
        EXPECT_EQ(l.levelidentity->text, std::to_string(c.lockAfter));
        EXPECT_EQ(l.SkipLevelBtn->activeSelf(), c.skipShownAfter);
    }
}

TEST_F(LevelScreenTest, ASkipThatCannotUnlockAnythingTakesNoCoins) {
    // The count decides first or the coins do: 2499 is one short of the price, while at 30 or more
    // even 99999 coins buy nothing.
    const std::pair<int, int> cases[] = {{3, 2499}, {0, 0}, {30, 2500}, {30, 99999}, {99, 5000}};
    for (auto [lockNumber, balance] : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << lockNumber << " coins " << balance);
        LevelScreen& l = open(lockNumber, 0, balance);
        l.SkipLevel();
        EXPECT_EQ(coins(), balance);
        EXPECT_EQ(lock(), lockNumber);
        // Still the scene's marker: neither opening the screen nor the refusal writes the coin
        // label.
        EXPECT_EQ(l.CoinsTxt->text, "-");
    }
}

TEST_F(LevelScreenTest, ALevelButtonStoresTheLevelAndShowsItsModeAndField) {
    struct Case {
        int level;
        const char* label;  // its second label ends in "D"
        bool oneVsOne;
    };
    // One-vs-one rows alternate with others, so labels and fields set by one press must be undone
    // by the next.
    const Case cases[] = {
        {3, "OnevsOnetxt", true}, {1, "Classictxt", false}, {9, "TimeTrialtxt", false},
        {7, "Eliminationtxt", false}, {13, "OnevsOnetxt", true}, {30, "OnevsOnetxt", true},
        {29, "Classictxt", false},
    };
    // A count of 30 makes all the buttons pressable, and one open serves all rows so that state
    // carries over between presses.
    LevelScreen& l = open(30, 0, 0);
    Scene& s = *bench.engine->scene();
    const char* labels[] = {"Classictxt", "TimeTrialtxt", "OnevsOnetxt", "Eliminationtxt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(l.levels[static_cast<std::size_t>(c.level - 1)]->getComponent<Button>()->click());
        EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), c.level);
        for (const char* name : labels) {
            // Wrapped in std::string because comparing two char pointers would compare addresses,
            // not text.
            const bool expected = std::string(name) == c.label;
            EXPECT_EQ(s.findByName(name)->activeSelf(), expected) << name;
            EXPECT_EQ(s.findByName(std::string(name) + "D")->activeSelf(), expected) << name;
        }
        EXPECT_EQ(l.LevelNumbertxt->text, std::to_string(c.level));
        EXPECT_EQ(l.TwoPlayer->activeSelf(), c.oneVsOne);
        EXPECT_EQ(l.FivePlayer->activeSelf(), !c.oneVsOne);
        EXPECT_EQ(l.secondbr->activeSelf(), !c.oneVsOne);
        EXPECT_EQ(l.thirdbr->activeSelf(), !c.oneVsOne);
    }
}

TEST_F(LevelScreenTest, ALevelNumberOutsideTheCatalogueClearsTheLabelsAndShowsNoField) {
    LevelScreen& l = open(0, 0, 0);
    // Level 3 is one-vs-one, so its labels and the two-player field are on and secondbr and
    // thirdbr are off. Without this step there would be nothing to clear.
    l.levelNumber(3);
    for (int level : {51, -3, 0}) {
        SCOPED_TRACE(level);
        l.levelNumber(level);
        // The number is stored even though it names no level; closing Start for such a value is
        // what keeps it from being raced.
        EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), level);
        for (GameObject* o : {l.Classictxt, l.ClassictxtD, l.OnevsOnetxt, l.OnevsOnetxtD, l.TwoPlayer, l.FivePlayer})
            EXPECT_FALSE(o->activeSelf());
        // Level 3 had switched these off, so an invalid number turns them back on.
        EXPECT_TRUE(l.secondbr->activeSelf());
        EXPECT_TRUE(l.thirdbr->activeSelf());
        // The number label is left alone and keeps the last valid level.
        EXPECT_EQ(l.LevelNumbertxt->text, "3");
    }
}

TEST_F(LevelScreenTest, StoredCountsBeyondTheButtonsUnlockWhatTheSceneHolds) {
    struct Case {
        int lock, level, lockAfter;
    };
    // A level past the range still raises the count, 0 to 51, while a negative one leaves 4 as it
    // is.
    const Case cases[] = {{99, 0, 99}, {0, 51, 51}, {4, -3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << c.lock << " level " << c.level);
        LevelScreen& l = open(c.lock, c.level, 9000);
        EXPECT_EQ(lock(), c.lockAfter);
        EXPECT_EQ(unlocked(), std::min(c.lockAfter, 30));
        EXPECT_EQ(l.levelidentity->text, std::to_string(c.lockAfter));
    }
}

TEST_F(LevelScreenTest, LevelEntriesWithoutAButtonAreSkipped) {
    bench.prefs().setInt(keys::LockNumber, 3);
    // Loads directly instead of through open, because the list has to be altered after build fills
    // it and before the screen starts.
    bench.load("Menu", [this](Scene& s) {
        build(s);
        screen->levels[1] = nullptr;
        screen->levels[2] = kit::object(s, "NotAButton");
    });
    // Entries 2 and 3 fall inside the count of 3, so the unlocking has to pass over both. Reaching
    // this line without a crash is the main check.
    EXPECT_TRUE(screen->levels[0]->getComponent<Button>()->interactable);
}

TEST_F(LevelScreenTest, TheStartButtonLoadsTheRace) {
    open(1, 1, 0).loadScene();
    // loadScene only requests the race; the change happens when a frame runs.
    bench.frames(1);
    EXPECT_EQ(bench.engine->scene()->name(), "Race");
}

TEST_F(LevelScreenTest, WithoutSceneReferencesEveryOperationIsSkippedSafely) {
    bench.prefs().setInt(keys::LockNumber, 5);
    bench.prefs().setInt(keys::coins, 10000);
    bench.load("Bare", [this](Scene& s) { screen = kit::object(s, "L")->addComponent<LevelScreen>(); });
    // Calls each operation by name with a negative, an ordinary and a too large number. loadScene
    // is left out because it would request a scene change.
    for (const Operation& o : screen->operations())
        if (o.name != "loadScene")
            for (double arg : {-3.0, 3.0, 51.0}) o.invoke(*screen, arg);
    // SkipLevel ignores its argument, so three arguments mean three sales: 5 goes to 8 and 10000
    // coins to 2500. levelNumber(51) in the same sweep does not raise the count, since that
    // happens only on opening.
    EXPECT_EQ(lock(), 8);  // three skips
    EXPECT_EQ(coins(), 2500);
}

}  // namespace
}  // namespace dl
