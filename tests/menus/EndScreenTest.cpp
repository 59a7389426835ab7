// The end screen: loading, then the outcome two seconds in (a loss reported
// to analytics), the level skip for coins, restart and menu back to the
// menu scene (at level select or the main menu), the quit key and the banner.

#include <gtest/gtest.h>

#include <memory>

#include "Fixture.h"
#include "ads/AdService.h"
#include "data/Keys.h"
#include "menus/LevelScreen.h"
#include "menus/MenuScreen.h"
#include "menus/endScreen.h"
#include "platform/analytics/Analytics.h"
#include "scenes/SceneKit.h"

namespace dl {
namespace {

// Runs the end screen in a small scene, with in-memory ads and analytics that record what the
// screen asks of them. A test stores its prefs and outcome first and then calls ending(), because
// the screen reads them while its scene starts and runs. Simulated time is moved on with frames or
// seconds, and the panels, prefs and recorded calls are checked. Buttons that leave lead to the
// "Menu" scene registered in SetUp, which is current only after one more frame. The fakes and
// prefs outlive each scene within a test, so loops over cases reset what they count.
struct FakeAds : AdService {
    // What bannerLoaded() answers. It starts false, so a test that expects a banner has to set it
    // before pressing the button.
    bool banner = false;
    std::vector<int> bannerShows;  // alignment of each banner shown
    int dismissals = 0;

    void initialise() override {}
    void setConsent(bool) override {}
    bool bannerLoaded() const override { return banner; }
    void showBanner(int alignment) override { bannerShows.push_back(alignment); }
    // The overload without an alignment records -1, so a check for 33 also shows that the aligned
    // one was called.
    void showBanner() override { bannerShows.push_back(-1); }
    void dismissBanner() override { ++dismissals; }
    bool interstitialLoaded() const override { return false; }
    void showInterstitial() override {}
    bool rewardedLoaded() const override { return false; }
    void showRewarded() override {}
    void setInitCallback(InitCallback) override {}
    void setBannerCallback(EventCallback) override {}
    void setInterstitialCallback(EventCallback) override {}
    void setRewardedCallback(EventCallback) override {}
};

struct FakeAnalytics : Analytics {
    std::vector<AnalyticsEvent> events;
    void customEvent(const std::string& name, const AnalyticsParams& params) override {
        events.push_back({name, params});
    }
    // Hands over the events and leaves the list empty, so whatever was taken here no longer shows
    // in a later check of `events`.
    std::vector<AnalyticsEvent> takeNew() override { return std::exchange(events, {}); }
};

class EndScreenTest : public ::testing::Test {
protected:
    test::Bench bench;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    // Points into the scene last built by ending(); call ending() again for a fresh screen rather
    // than keep this across a scene change.
    endScreen* end = nullptr;
    MenuScreen* menu = nullptr;

    void SetUp() override {
        bench.engine->provide<AdService>(ads);
        bench.engine->provide<Analytics>(analytics);
        // With 2 stored the menu opens as on a later start and obeys the level select request. At
        // 0 it would run the first-start walkthrough and leave the request alone.
        bench.prefs().setInt(keys::onlyone, 2);
        // A menu with only its two entry panels.
        bench.engine->registerScene("Menu", [this](Scene& s) {
            // Runs whenever the menu scene is built, so `menu` is null until a button has led
            // there and then refers to the newest one.
            menu = kit::object(s, "MenuController")->addComponent<MenuScreen>();
            menu->MenuScr = kit::object(s, "MenuScr", nullptr, false);
            menu->LevelScr = kit::object(s, "LevelScr", nullptr, false);
            menu->LevelScr->addComponent<LevelScreen>();
        });
    }

    // The panels are built inactive, so one found active was turned on by the screen itself.
    endScreen& ending() {
        bench.load("Ending", [this](Scene& s) {
            end = kit::object(s, "EndScreen")->addComponent<endScreen>();
            end->Loading = kit::object(s, "Loading", nullptr, false);
            end->winpanel = kit::object(s, "winpanel", nullptr, false);
            end->losepanel = kit::object(s, "losepanel", nullptr, false);
            end->QuitSetting = kit::object(s, "QuitSetting", nullptr, false);
            end->MainPanel = kit::object(s, "MainPanel", nullptr, false);
            end->backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "ending", true, true);
        });
        return *end;
    }
    std::string scene() { return bench.engine->scene()->name(); }
    int coins() { return bench.prefs().getInt(keys::coins); }
    int level() { return bench.prefs().getInt(keys::LevelNumber); }
};

TEST_F(EndScreenTest, TheSceneStartsLoadingWithTheStoredSoundAndMusic) {
    struct Case {
        int sound, music;
        bool paused, musicOn;
    };
    // Nonzero Sound pauses the listener while nonzero Music turns the music on, so the two flags
    // read in opposite senses. 4 and 7 show that the test is for nonzero, not for 1.
    const Case cases[] = {{1, 0, true, false}, {0, 1, false, true}, {4, 7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Sound " << c.sound << " Music " << c.music);
        bench.prefs().setInt(keys::Sound, c.sound);
        bench.prefs().setInt(keys::Music, c.music);
        // Set before the load, so finding 1 afterwards shows that the screen's start restores the
        // scale.
        bench.engine->setTimeScale(0.001f);
        endScreen& e = ending();
        EXPECT_EQ(bench.engine->time().timeScale, 1.f);
        EXPECT_TRUE(e.Loading->activeSelf());
        EXPECT_EQ(bench.engine->listenerPaused(), c.paused);
        EXPECT_EQ(e.backgrndMusic->gameObject().activeSelf(), c.musicOn);
    }
}

TEST_F(EndScreenTest, TwoSecondsInAWinShowsTheWinPanelAndReportsNothing) {
    // Only this value marks a win; the tests that leave the outcome untouched get the lose panel.
    bench.outcome().winlose = 1;
    endScreen& e = ending();
    bench.seconds(1.5);
    EXPECT_TRUE(e.Loading->activeSelf());
    EXPECT_FALSE(e.MainPanel->activeSelf());
    // Brings the total to 2.5 seconds, so the two checks stand on either side of the two-second
    // mark.
    bench.seconds(1.0);
    EXPECT_FALSE(e.Loading->activeSelf());
    EXPECT_TRUE(e.winpanel->activeSelf());
    EXPECT_FALSE(e.losepanel->activeSelf());
    EXPECT_TRUE(e.MainPanel->activeSelf());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(EndScreenTest, ALossShowsTheLosePanelAndReportsTheUnlockedLevelOnce) {
    bench.prefs().setInt(keys::LockNumber, 7);
    bench.prefs().setInt(keys::LevelNumber, 7);
    endScreen& e = ending();
    bench.seconds(1.5);
    EXPECT_TRUE(analytics->events.empty());
    // 6.5 seconds in all, long past the outcome, so a report that repeated would show up as a
    // second event.
    bench.seconds(5.0);
    EXPECT_TRUE(e.losepanel->activeSelf());
    EXPECT_FALSE(e.winpanel->activeSelf());
    EXPECT_TRUE(e.MainPanel->activeSelf());
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "LevelNumber");
    const AnalyticsParams expected{{"Levels :", std::int64_t{7}}};
    EXPECT_EQ(analytics->events[0].params, expected);
}

TEST_F(EndScreenTest, ALossWithoutAnalyticsStillShowsTheLosePanel) {
    // An empty pointer takes the fake's place, so the loss is reached with no analytics service to
    // report to.
    bench.engine->provide<Analytics>(std::shared_ptr<Analytics>{});
    endScreen& e = ending();
    bench.seconds(2.5);
    EXPECT_TRUE(e.losepanel->activeSelf());
    EXPECT_TRUE(e.MainPanel->activeSelf());
}

TEST_F(EndScreenTest, TheSkipBuysTheNextLevelBelow30AndOpensLevelSelect) {
    struct Case {
        int level, coins;
        bool skips;
    };
    // A skip needs a level from 1 to 29 and at least 2500 coins. Level 29 with 2500 becomes level
    // 30 with 0 left; level 12 with 2499 is one coin short; levels -3, 0, 30, 31 and 51 are
    // refused however many coins there are.
    const Case cases[] = {
        {29, 2500, true}, {1, 9000, true}, {30, 99999, false}, {31, 99999, false}, {0, 5000, false},
        {12, 2499, false}, {-3, 5000, false}, {51, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " coins " << c.coins);
        bench.prefs().setInt(keys::LevelNumber, c.level);
        bench.prefs().setInt(keys::coins, c.coins);
        ads->dismissals = 0;
        ending().SkipBtn();
        EXPECT_EQ(level(), c.skips ? c.level + 1 : c.level);
        EXPECT_EQ(coins(), c.skips ? c.coins - 2500 : c.coins);
        EXPECT_EQ(ads->dismissals, c.skips ? 1 : 0);
        bench.frames(1);
        EXPECT_EQ(scene(), c.skips ? "Menu" : "Ending");
        // A refused skip loads no menu, so `menu` would still refer to one from an earlier case.
        if (c.skips) {
            EXPECT_TRUE(menu->LevelScr->activeSelf());
            EXPECT_FALSE(menu->MenuScr->activeSelf());
        }
    }
}

// The skip moves LevelNumber from 13 to 14 and spends all 2500 coins; opening level select then
// has to raise LockNumber from 12 to 14.
TEST_F(EndScreenTest, TheLevelSkippedToIsUnlockedWhenLevelSelectOpens) {
    bench.prefs().setInt(keys::LockNumber, 12);
    bench.prefs().setInt(keys::LevelNumber, 13);  // level 12 won
    bench.prefs().setInt(keys::coins, 2500);
    ending().SkipBtn();
    bench.frames(1);
    ASSERT_EQ(scene(), "Menu");
    EXPECT_EQ(bench.prefs().getInt(keys::LockNumber), 14);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 0);
}

TEST_F(EndScreenTest, RestartOpensLevelSelectAndMenuTheMainMenu) {
    struct Case {
        const char* button;
        bool levelSelect;
    };
    // The menu button comes first to meet the stale request, and again after the restart to show
    // that the restart's own request was used up.
    const Case cases[] = {{"MenuBtn", false}, {"RestartBtn", true}, {"MenuBtn", false}};
    bench.outcome().levelSelectNext = true;  // a stale request does not survive the menu button
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ads->dismissals = 0;
        endScreen& e = ending();
        bench.seconds(2.5);
        // The button is bound to the method by name, so the click also checks that the screen
        // exposes an operation called that.
        Button* b = kit::button(*bench.engine->scene(), c.button, nullptr, {}, "", &e, c.button);
        ASSERT_TRUE(b->click());
        // The scene changes on the next frame, so the old screen can still be read here but not
        // after frames(1).
        EXPECT_TRUE(e.Loading->activeSelf());
        EXPECT_EQ(ads->dismissals, 1);
        bench.frames(1);
        EXPECT_EQ(scene(), "Menu");
        EXPECT_EQ(menu->LevelScr->activeSelf(), c.levelSelect);
        EXPECT_EQ(menu->MenuScr->activeSelf(), !c.levelSelect);
        EXPECT_FALSE(bench.outcome().levelSelectNext);
    }
}

TEST_F(EndScreenTest, HoldingTheBackKeyShowsTheQuitPanel) {
    endScreen& e = ending();
    bench.frames(1);
    bench.engine->setKey(keycode::Escape, true);
    bench.frames(2);
    bench.engine->setKey(keycode::Escape, false);
    bench.frames(2);
    EXPECT_TRUE(e.QuitSetting->activeSelf());
}

TEST_F(EndScreenTest, TheBannerButtonShowsOneBannerAtTheBottomLeft) {
    ads->banner = true;
    endScreen& e = ending();
    e.ShowBannerbtn();
    // A second press before the first has run its course must not queue another banner: five
    // seconds later there is one entry.
    e.ShowBannerbtn();
    bench.seconds(5.0);
    EXPECT_EQ(ads->bannerShows, std::vector<int>{33});
    EXPECT_EQ(e.align, 33);
    EXPECT_TRUE(e.isBannerShown);
    e.RemoveBannerbtn();
    EXPECT_EQ(ads->dismissals, 1);
    e.ShowBannerbtn();
    bench.seconds(3.0);
    EXPECT_EQ(ads->bannerShows.size(), 1u);  // not again on this screen
}

TEST_F(EndScreenTest, TheBannerButtonDoesNothingWithoutALoadedBanner) {
    endScreen& e = ending();
    // Comparing the count of routines shows that the press starts no wait at all, not merely that
    // no banner has appeared yet.
    const std::size_t routines = bench.engine->scene()->runningRoutines();
    e.ShowBannerbtn();
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), routines);
    EXPECT_EQ(e.align, 0);
    // From here there is no ad service, so the three buttons must cope with a null one. The test's
    // own pointer still reaches the fake to show it was not called.
    bench.engine->provide<AdService>(std::shared_ptr<AdService>{});
    e.ShowBannerbtn();
    e.RemoveBannerbtn();
    e.RestartBtn();
    EXPECT_TRUE(ads->bannerShows.empty());
    EXPECT_EQ(ads->dismissals, 0);
}

TEST_F(EndScreenTest, WithoutSceneReferencesEveryOperationIsSkippedSafely) {
    bench.prefs().setInt(keys::LevelNumber, 4);
    bench.prefs().setInt(keys::coins, 3000);
    bench.load("Ending", [this](Scene& s) { end = kit::object(s, "E")->addComponent<endScreen>(); });
    bench.seconds(2.5);
    // Calls each operation once, with 0.0 for any that takes an argument. 3000 coins pay for a
    // single skip, hence level 5 below.
    for (const Operation& o : end->operations()) o.invoke(*end, 0.0);
    EXPECT_EQ(level(), 5);
    EXPECT_EQ(analytics->events.size(), 2u);  // once at two seconds, once called here
    bench.frames(1);
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace dl
