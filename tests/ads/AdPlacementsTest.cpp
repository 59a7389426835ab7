// The ad placements: the service started once per process, the banner
// button, the interstitial buttons and the rewarded-coins offer.

#include "AdBench.h"
#include "data/Keys.h"
#include "menus/playerStatistics.h"

namespace dl {
namespace {

using Placements = test::AdBench;
using Lines = std::vector<std::string>;

// The placements' own line. Unlike the console's, it does not name the kind of ad.
constexpr const char* kNotCached = "[Palvo] ad has not been cached.";

// The adsToStart flag sits on the engine's outcome and so outlasts each scene. The first creation
// finds it true, logs that and clears it; the two later ones log False and leave the service
// alone.
TEST_F(Placements, OnlyTheFirstCreationInTheProcessStartsTheService) {
    load();
    EXPECT_FALSE(bench.outcome().adsToStart);
    load();
    load();
    Lines oneSdk;
    for (const std::string& l : newLog())
        if (l.starts_with("OneSdk")) oneSdk.push_back(l);
    EXPECT_EQ(oneSdk, (Lines{"OneSdk True", "OneSdk False", "OneSdk False"}));
    EXPECT_EQ(state().initialiseCalls, 1);
}

TEST_F(Placements, TheBannerButtonWithNoBannerDoesNothing) {
    service().pin(AdKind::Banner, false);
    admobdemo& p = *load().placements;
    press(p, "ShowBannerbtn");
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), 0u);
    EXPECT_EQ(p.align, 0);
    // A banner that becomes available later must not appear: the earlier press was dropped, not
    // left waiting.
    service().pin(AdKind::Banner, true);
    bench.seconds(5);
    EXPECT_EQ(state().shows[adIndex(AdKind::Banner)], 0);
    EXPECT_FALSE(p.isBannerShown);
}

// The second press must add neither a show nor a routine that keeps running.
TEST_F(Placements, TheBannerButtonPressedTwiceShowsOneBannerAtLeftTop) {
    service().pin(AdKind::Banner, true);
    admobdemo& p = *load().placements;
    press(p, "ShowBannerbtn");
    press(p, "ShowBannerbtn");
    bench.seconds(5);
    EXPECT_EQ(state().shows[adIndex(AdKind::Banner)], 1);
    EXPECT_EQ(state().bannerAlignment, BannerAlign::Left | BannerAlign::Top);
    EXPECT_EQ(p.align, 9);
    EXPECT_TRUE(p.isBannerShown);
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), 0u);
}

// isBannerShown stays true after the removal, and the button shows nothing further on that
// component. A reload creates a new one, whose button works again.
TEST_F(Placements, AfterRemovingTheBannerOnlyAReloadedSceneShowsItAgain) {
    service().pin(AdKind::Banner, true);
    press(*load().placements, "ShowBannerbtn");
    // Goes through scene.placements, because another load() would build a new scene and lose the
    // state under test.
    press(*scene.placements, "RemoveBannerbtn");
    press(*scene.placements, "ShowBannerbtn");
    bench.seconds(3);
    EXPECT_FALSE(state().bannerShown);
    EXPECT_TRUE(scene.placements->isBannerShown);
    EXPECT_EQ(state().shows[adIndex(AdKind::Banner)], 1);

    // The service is still the same one, so its show count goes on from 1 to 2.
    press(*load().placements, "ShowBannerbtn");
    EXPECT_TRUE(state().bannerShown);
    EXPECT_EQ(state().shows[adIndex(AdKind::Banner)], 2);
}

TEST_F(Placements, InterstitialButtonsShowWhatIsLoadedAndTheLevelsButtonAlwaysDismisses) {
    struct Case {
        const char* button;
        bool loaded;
        int shows;
        int dismissals;
        bool logged;
    };
    // LudraAdmobLevels dismisses the banner whether or not an interstitial is loaded;
    // LudraAdmobAds never does. The log line appears only when there is nothing to show.
    const Case cases[] = {
        {"LudraAdmobLevels", true, 1, 1, false},
        {"LudraAdmobLevels", false, 0, 1, true},
        {"LudraAdmobAds", true, 1, 0, false},
        {"LudraAdmobAds", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.loaded ? " loaded" : " not loaded"));
        reset();
        service().pin(AdKind::Interstitial, c.loaded);
        admobdemo& p = *load().placements;
        newLog();
        press(p, c.button);
        EXPECT_EQ(state().shows[adIndex(AdKind::Interstitial)], c.shows);
        EXPECT_EQ(state().bannerDismissals, c.dismissals);
        EXPECT_EQ(newLog(), c.logged ? Lines{kNotCached} : Lines{});
    }
}

// The rewarded ad is preferred and the interstitial is the fallback. No frame runs between the
// press and the checks, so the coins are paid for the show itself, not for watching to the end.
TEST_F(Placements, TheCoinsOfferPaysAThousandOnAnyShowAndNothingWithoutOne) {
    struct Case {
        bool rewarded, interstitial;
        std::optional<AdKind> opened;
    };
    const Case cases[] = {
        {true, true, AdKind::Rewarded},
        {true, false, AdKind::Rewarded},
        {false, true, AdKind::Interstitial},
        {false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rewarded) + std::to_string(c.interstitial));
        reset();
        service().pin(AdKind::Rewarded, c.rewarded);
        service().pin(AdKind::Interstitial, c.interstitial);
        admobdemo& p = *load().placements;
        // Set after the scene is built, so the payment must start from the stored balance at the
        // time of the press: 250 becomes 1250.
        bench.prefs().setInt(keys::coins, 250);
        p.coinstxt->text = "as set";
        newLog();
        press(p, "LudraAdmobCoinsAds");
        EXPECT_EQ(state().open, c.opened);
        EXPECT_EQ(bench.prefs().getInt(keys::coins), c.opened ? 1250 : 250);
        EXPECT_EQ(p.coinstxt->text, c.opened ? "1250" : "as set");
        EXPECT_EQ(newLog(), c.opened ? Lines{} : Lines{kNotCached});
    }
}

// One ad once paid 3,000 coins: the offer pressed again while its ad was
// still open. Nothing is paid for a show that cannot happen; the doubling on
// the results screen neither.
TEST_F(Placements, NothingIsPaidWhileAFullScreenAdIsOpen) {
    // Both kinds are loaded, so a refused second press cannot be put down to a missing ad, and the
    // interstitial must not step in as a fallback.
    service().pin(AdKind::Rewarded, true);
    service().pin(AdKind::Interstitial, true);
    admobdemo& p = *load().placements;
    bench.prefs().setInt(keys::coins, 0);
    press(p, "LudraAdmobCoinsAds");
    ASSERT_EQ(state().open, AdKind::Rewarded);
    press(p, "LudraAdmobCoinsAds");
    press(p, "LudraAdmobCoinsAds");
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 1000);
    EXPECT_EQ(state().shows[adIndex(AdKind::Rewarded)], 1);
    EXPECT_EQ(state().shows[adIndex(AdKind::Interstitial)], 0);

    // The rewarded ad stays open across this scene change. The position and time are stored before
    // the component is added, because its score is worked out on creation.
    bench.load("Ending", [](Scene& s) {
        s.engine().prefs().setInt(keys::PlayerPosition, 1);
        s.engine().prefs().setFloat(keys::playertime, 20.f);
        kit::object(s, "Results")->addComponent<playerStatistics>();
    });
    auto* results = bench.engine->scene()->findByName("Results")->getComponent<playerStatistics>();
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 1100);  // the score, 5 x 20
    // Refused while the ad is open, and coinsDoubled stays false, so the player can still try
    // again after closing it.
    press(*results, "DoubleCoins");
    EXPECT_FALSE(results->coinsDoubled);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 1100);

    service().close();
    // Doubling adds the score of 100 once more, 1100 to 1200; it does not double the whole
    // balance.
    press(*results, "DoubleCoins");
    EXPECT_TRUE(results->coinsDoubled);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 1200);
}

class PlacementsWithoutService : public test::AdBench {
protected:
    // Skips reset(), so ads stays null. Tests on this fixture must not call service() or state(),
    // which go through that pointer.
    void SetUp() override {}  // the bench as built: no ad service
};

TEST_F(PlacementsWithoutService, EveryHandlerSkipsAndTheMissingAdsAreLogged) {
    admobdemo& p = *load().placements;
    EXPECT_TRUE(bench.outcome().adsToStart);  // nothing was started
    newLog();
    for (const char* b : {"ShowBannerbtn", "RemoveBannerbtn", "LudraAdmobLevels", "LudraAdmobAds", "LudraAdmobCoinsAds"})
        press(p, b);
    // Five presses give three lines: the interstitial buttons and the coins offer each report a
    // missing ad, while the two banner buttons stay silent.
    EXPECT_EQ(newLog(), (Lines{kNotCached, kNotCached, kNotCached}));
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 0);
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), 0u);
}

}  // namespace
}  // namespace dl
