// The ad test console: its buttons, the four callbacks they register, and
// the demonstration coins those callbacks count.

#include "AdBench.h"

namespace dl {
namespace {

using Console = test::AdBench;
using Lines = std::vector<std::string>;

// The count lives on the engine's outcome, not on the component, so it can be set before the scene
// is built.
TEST_F(Console, StartShowsTheCounter) {
    bench.outcome().adConsoleCoins = 12;
    AdsManager& m = *load().console;
    bench.frames(1);
    EXPECT_EQ(m.Coinstext->text, "Coins: 12");
}

// The events delivered after the presses are the real check for registration: a registered
// callback would add log lines, and the banner's would add 5 coins.
TEST_F(Console, ShowButtonsWithNothingLoadedLogAndRegisterNothing) {
    for (AdKind k : kAdKinds) service().pin(k, false);
    AdsManager& m = *load().console;
    bench.frames(1);
    // Throws away the lines written while the scene started, so that the comparison below sees
    // only what the buttons log.
    newLog();
    press(m, "ShowBanner");
    press(m, "ShowInterstitial");
    press(m, "ShowRewarded");
    for (AdKind k : kAdKinds) service().deliver(k, AdEvent::AdOpened);
    service().deliverInit(true);
    bench.frames(1);
    EXPECT_EQ(newLog(), (Lines{"[Palvo] Banner ad has not been cached.", "[Palvo] Interstitial ad has not been cached.",
                               "[Palvo] Reward video ad has not been cached."}));
    EXPECT_EQ(bench.outcome().adConsoleCoins, 0);
}

TEST_F(Console, ShowButtonsShowWhatIsLoadedTheBannerAtCentreTop) {
    for (AdKind k : kAdKinds) service().pin(k, true);
    AdsManager& m = *load().console;
    press(m, "ShowBanner");
    EXPECT_EQ(state().bannerAlignment, BannerAlign::HorizontalCentre | BannerAlign::Top);
    press(m, "ShowInterstitial");
    EXPECT_EQ(state().open, AdKind::Interstitial);
    // The interstitial has to close first, because the service does not open a second full-screen
    // ad over one already showing.
    service().close();
    press(m, "ShowRewarded");
    EXPECT_EQ(state().open, AdKind::Rewarded);
    press(m, "HideBanner");
    EXPECT_FALSE(state().bannerShown);
}

// Delivers one event per case straight from the service, without showing an ad, and compares the
// log, the count and both labels.
TEST_F(Console, EveryCallbackLogsItsEventAndCountsItsCoins) {
    struct Case {
        AdKind kind;
        int event;
        Lines lines;
        int coins;
        const char* console;  // nullptr: unchanged
    };
    // The first log line of a row holds the delegate, the event and, after a newline, the message,
    // which is empty except for errors. Three rows pay: a banner opening, an interstitial closing
    // and a reward. Event 7 has no name, so it is logged as a number and does nothing more. The
    // texts must match letter for letter.
    const Case cases[] = {
        {AdKind::Banner, AdEvent::AdError,
         {"[Palvo] BannerdDelegate:AdError\nboom", "[Palvo] Banner ad error, boom"}, 0, nullptr},
        {AdKind::Banner, AdEvent::AdOpened,
         {"[Palvo] BannerdDelegate:AdOpened\n", "[Palvo] Banner ad has been shown.", "Banner Callback demo +5 coins"},
         5, "Banner Callback demo +5 coins"},
        {AdKind::Banner, AdEvent::AdClosed,
         {"[Palvo] BannerdDelegate:AdClosed\n", "[Palvo] Banner ad has been closed."}, 0, nullptr},
        {AdKind::Banner, AdEvent::AdReward, {"[Palvo] BannerdDelegate:AdReward\n"}, 0, nullptr},
        {AdKind::Interstitial, AdEvent::AdError,
         {"[Palvo] InterstitialAdDelegate:AdError\nboom", "[Palvo] Interstital ad error, boom"}, 0, nullptr},
        {AdKind::Interstitial, AdEvent::AdOpened,
         {"[Palvo] InterstitialAdDelegate:AdOpened\n", "[Palvo] Interstital ad has been shown."}, 0, nullptr},
        {AdKind::Interstitial, AdEvent::AdClosed,
         {"[Palvo] InterstitialAdDelegate:AdClosed\n", "[Palvo] Interstital ad has been closed.",
          "Interstitial callback demo +10 coins"},
         10, "Interstitial callback demo +10 coins"},
        {AdKind::Interstitial, AdEvent::AdReward, {"[Palvo] InterstitialAdDelegate:AdReward\n"}, 0, nullptr},
        {AdKind::Rewarded, AdEvent::AdError,
         {"[Palvo] RewardVideoDelegate:AdError\nboom", "[Palvo] Reward video ad error, boom"}, 0, nullptr},
        {AdKind::Rewarded, AdEvent::AdOpened,
         {"[Palvo] RewardVideoDelegate:AdOpened\n", "[Palvo] Reward video ad has shown successful."}, 0, nullptr},
        {AdKind::Rewarded, AdEvent::AdClosed,
         {"[Palvo] RewardVideoDelegate:AdClosed\n", "[Palvo] Reward video ad has been closed."}, 0, nullptr},
        {AdKind::Rewarded, AdEvent::AdReward,
         {"[Palvo] RewardVideoDelegate:AdReward\n", "[Palvo] Reward video ad reward, give rewards to the player.",
          "Rewarded video ad has been played finish, give rewards to the player.",
          "Rewared video callbacks demo +15 coins"},
         15, "Rewared video callbacks demo +15 coins"},
        {AdKind::Rewarded, 7, {"[Palvo] RewardVideoDelegate:7\n"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adKindName(c.kind)) + " " + std::to_string(c.event));
        // A fresh engine and service for each case, so that callbacks registered by an earlier one
        // cannot log or pay again here.
        reset();
        AdsManager& m = *load().console;
        bench.frames(1);
        press(m, "HideBanner");  // registers the callbacks
        m.ConsoleText->text = "before";
        // Set after the first frame has written "Coins: 0" to the label. A callback that pays
        // rewrites it, so 5 coins give "Coins: 105"; one that does not pay leaves "Coins: 0"
        // although the count is 100.
        bench.outcome().adConsoleCoins = 100;
        newLog();
        service().deliver(c.kind, c.event, c.event == AdEvent::AdError ? "boom" : "");
        bench.frames(1);
        EXPECT_EQ(newLog(), c.lines);
        EXPECT_EQ(bench.outcome().adConsoleCoins, 100 + c.coins);
        EXPECT_EQ(m.Coinstext->text, c.coins ? "Coins: " + std::to_string(100 + c.coins) : "Coins: 0");
        EXPECT_EQ(m.ConsoleText->text, c.console ? c.console : "before");
    }
}

// Follows one running total through real showings: two banners make 10, a closed interstitial 20,
// and a completed rewarded ad 35.
TEST_F(Console, RealAdsCountFiveForEachBannerOpenedTenForAClosedInterstitialFifteenForAReward) {
    for (AdKind k : kAdKinds) service().pin(k, true);
    AdsManager& m = *load().console;
    bench.frames(1);  // the placements' start is reported before the console registers
    press(m, "ShowBanner");
    press(m, "ShowBanner");
    bench.seconds(0.5);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 10);

    press(m, "ShowInterstitial");
    bench.seconds(1);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 10);  // shown, not yet closed
    // Nothing in the test closes the interstitial. It ends by itself within these five seconds,
    // and only that close pays the 10.
    bench.seconds(5);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 20);

    press(m, "ShowRewarded");
    bench.seconds(1);
    service().close();  // closed before the reward
    // Waits as long as the full showing below, so a reward still on its way after the early close
    // would be caught.
    bench.seconds(6);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 20);
    press(m, "ShowRewarded");
    bench.seconds(6);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 35);
    EXPECT_EQ(m.Coinstext->text, "Coins: 35");
}

// Needs both a registration and a successful start: a failed start is only logged, and without
// registration the console hears nothing.
TEST_F(Console, ASuccessfulStartReportedAfterRegistrationStartsTheConsolesBanner) {
    struct Case {
        bool registered, success;
        bool banner;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.registered) + std::to_string(c.success));
        reset();
        service().pin(AdKind::Banner, true);
        AdsManager& m = *load().console;
        bench.frames(1);  // the placements' own start is reported here
        if (c.registered) press(m, "HideBanner");
        newLog();
        service().deliverInit(c.success, c.success ? "" : "offline");
        // The banner need not appear in the same frame as the report, so the test gives it time
        // before looking.
        bench.seconds(2.5);
        EXPECT_EQ(state().bannerShown, c.banner);
        EXPECT_EQ(m.isBannerShown, c.banner);
        if (c.banner) {
            EXPECT_FALSE(state().bannerAlignment);
        }
        const std::string header = std::string("[Palvo] InitializeDelegate, success:") +
                                   (c.success ? "True" : "False") + ", error: \n" + (c.success ? "" : "offline");
        const Lines log = newLog();
        if (c.registered) {
            ASSERT_FALSE(log.empty());
            // Only the first line is compared, because a banner that then opens logs lines of its
            // own through its callback.
            EXPECT_EQ(log.front(), header);
        } else {
            EXPECT_EQ(log, Lines{});
        }
    }
}

// HideBanner registers the callbacks; ShowBanner then finds nothing loaded. The opening pays
// exactly 5, so the failed show neither removed the registration nor added a second one.
TEST_F(Console, ALaterShowWithNothingLoadedKeepsTheEarlierRegistration) {
    AdsManager& m = *load().console;
    press(m, "HideBanner");
    service().pin(AdKind::Banner, false);
    press(m, "ShowBanner");
    service().deliver(AdKind::Banner, AdEvent::AdOpened);
    bench.frames(1);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 5);
}

TEST_F(Console, CallbacksArrivingAfterTheConsolesSceneIsGoneStillLogAndCount) {
    AdsManager& m = *load().console;
    bench.frames(1);
    press(m, "HideBanner");
    // Replaces the console's scene, so m must not be used from here on. The engine, its outcome
    // and the service carry on.
    bench.load("Elsewhere", [](Scene& s) { s.createObject("Nothing"); });
    newLog();
    service().deliver(AdKind::Banner, AdEvent::AdOpened);
    service().deliverInit(true);
    // Longer than the 2.5 seconds in which a console still in its scene gets its banner up, so the
    // missing banner below is not just a late one.
    bench.seconds(3);
    EXPECT_EQ(bench.outcome().adConsoleCoins, 5);
    EXPECT_EQ(newLog(), (Lines{"[Palvo] BannerdDelegate:AdOpened\n", "[Palvo] Banner ad has been shown.",
                               "Banner Callback demo +5 coins", "[Palvo] InitializeDelegate, success:True, error: \n"}));
    EXPECT_FALSE(state().bannerShown);
}

}  // namespace
}  // namespace dl
