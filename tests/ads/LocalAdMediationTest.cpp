// The local ad mediation service on its own: loading and fill, shows and
// closes per kind, the callback queue, repeated initialise, pins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/LocalAdMediation.h"

namespace dl {
namespace {

// Drives the ad service with hand-made time steps and compares what its listeners hear, and what
// its state says, with what each case expects. Heard turns both kinds of callback into text lines
// in one list, so a single comparison checks content and order together. Time moves only through
// update, called directly or by run, so the cases need no real clock. A show or a close changes
// the state at once, but its callback is queued and reaches Heard in a later update, which is why
// many cases call update(0) before they look.
struct Heard {
    std::vector<std::string> lines;
    void listen(LocalAdMediation& m) {
        // Both listeners capture this, so a Heard must stay at its address for as long as the
        // service may still call them.
        m.setListeners(
            [this](bool ok, const std::string& e) {
                lines.push_back(std::string("init ") + (ok ? "ok" : "failed") + (e.empty() ? "" : " " + e));
            },
            [this](AdKind k, int code, const std::string& e) {
                lines.push_back(std::string(adKindName(k)) + " " + std::to_string(code) + (e.empty() ? "" : " " + e));
            });
    }
    // Leaves the list empty, so the next comparison sees only what was heard since this call.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// Runs the service for `seconds` in frames of 0.1 s.
void run(LocalAdMediation& m, double seconds) {
    // Adding 0.5 rounds to the nearest whole number of frames: 0.9 s gives 9.5, cut to 9. A bare
    // cast would lose a frame whenever the product came out just under a whole number.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) m.update(0.1);
}

// EXPECT_EQ cannot deduce a type from a bare {}, so the empty list needs a name.
const std::vector<std::string> kNothing;

TEST(LocalAdMediation, NothingLoadsBeforeInitialiseThenEveryKindLoadsAfterTheDelay) {
    LocalAdMediation m;
    run(m, 5);
    for (AdKind k : kAdKinds) EXPECT_FALSE(m.loaded(k));

    m.initialise();
    // Nine frames are too few and the tenth is enough, which pins the default load delay at 1 s,
    // counted from initialise and not from the 5 s run before it.
    run(m, 0.9);
    for (AdKind k : kAdKinds) EXPECT_FALSE(m.loaded(k)) << adKindName(k);
    run(m, 0.1);
    for (AdKind k : kAdKinds) EXPECT_TRUE(m.loaded(k)) << adKindName(k);
}

TEST(LocalAdMediation, RepeatedInitialiseReportsAgainButRestartsNothing) {
    LocalAdMediation m;
    Heard heard;
    heard.listen(m);
    m.initialise();
    run(m, 0.6);
    m.initialise();
    m.initialise();
    // This completes 1 s since the first initialise. Had the calls at 0.6 s restarted the loading,
    // nothing would be loaded before 1.6 s.
    run(m, 0.4);
    for (AdKind k : kAdKinds) EXPECT_TRUE(m.loaded(k));
    EXPECT_EQ(m.state().initialiseCalls, 3);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"init ok", "init ok", "init ok"}));

    m.showInterstitial();
    m.initialise();
    run(m, 0.1);
    EXPECT_EQ(m.state().open, AdKind::Interstitial);  // an open ad stays open
}

// The interstitial loads, is shown and closes, over and over: the record of
// what was heard depends only on the settings and the seed.
std::string interstitialRun(double fillRate, std::uint64_t seed) {
    LocalAdMediation m({.loadDelay = 0.5, .fillRate = fillRate, .seed = seed});
    Heard heard;
    heard.listen(m);
    m.initialise();
    std::string record;
    // 400 frames of 0.1 s are 40 s, room for 80 loads of 0.5 s each.
    for (int i = 0; i < 400; ++i) {
        m.update(0.1);
        if (m.loaded(AdKind::Interstitial)) {
            // Showing and closing between two updates takes no ad time, so the next load starts at
            // once and the count of answers depends on the load delay alone.
            m.showInterstitial();
            m.close();
        }
    }
    // The last frame of the loop can load an ad whose show and close are still queued. This update
    // delivers them without moving time; without it the full-fill run would count 79 instead of
    // 80.
    m.update(0);
    int fills = 0, misses = 0;
    for (const std::string& l : heard.lines) {
        if (l == "interstitial 1001") ++fills;
        if (l == "interstitial -1 no fill") ++misses;
        // The other kinds load and miss as well, so their lines and the init line are kept out of
        // the record.
        if (l.starts_with("interstitial")) record += l + ";";
    }
    return std::to_string(fills) + "/" + std::to_string(misses) + ":" + record;
}

TEST(LocalAdMediation, FillRateAndSeedDecideEveryAnswer) {
    EXPECT_EQ(interstitialRun(0.5, 7), interstitialRun(0.5, 7));
    EXPECT_NE(interstitialRun(0.5, 7), interstitialRun(0.5, 8));
    EXPECT_TRUE(interstitialRun(1.0, 7).starts_with("80/0:"));  // one fill per 0.5 s
    // A miss is tried again after the same 0.5 s, hence 80 misses in 40 s.
    EXPECT_TRUE(interstitialRun(0.0, 7).starts_with("0/80:"));

    const std::string half = interstitialRun(0.5, 7);
    // The record begins with the number of fills, and stoi stops at the slash after it.
    const int fills = std::stoi(half);
    // Half of 80 answers is 40, and 26 to 54 are accepted. The seed is fixed, so the result does
    // not vary between runs.
    EXPECT_GT(fills, 25);
    EXPECT_LT(fills, 55);
}

TEST(LocalAdMediation, CallbacksWaitForTheNextUpdateAndThoseQueuedMeanwhileForTheOneAfter) {
    LocalAdMediation m;
    std::vector<std::string> heard;
    m.setListeners({}, [&](AdKind k, int code, const std::string&) {
        heard.push_back(std::string(adKindName(k)) + " " + std::to_string(code));
        // Calls back into the service from inside a callback. The dismissal it queues must wait
        // for the following update and not join the round being delivered.
        if (code == 1001) m.dismissBanner();
    });
    // A pin makes the banner loaded without initialise or any waiting.
    m.pin(AdKind::Banner, true);
    m.showBanner(9);
    EXPECT_TRUE(heard.empty());
    m.update(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner 1001"}));
    m.update(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner 1001", "banner 1002"}));
}

TEST(LocalAdMediation, FullScreenAdsRunTheirTimeAndTheNextLoadsAfterTheClose) {
    struct Case {
        AdKind kind;
        // Decides only the interstitial's end: a rewarded ad closes when its time is up in both
        // settings.
        bool selfClosing;
        std::vector<std::string> afterTheirTime;  // heard in the 5 s after opening
        bool stillOpen;
    };
    const Case cases[] = {
        {AdKind::Interstitial, true, {"interstitial 1001", "interstitial 1002"}, false},
        {AdKind::Interstitial, false, {"interstitial 1001"}, true},
        {AdKind::Rewarded, true, {"rewarded 1001", "rewarded 2001", "rewarded 1002"}, false},
        {AdKind::Rewarded, false, {"rewarded 1001", "rewarded 2001", "rewarded 1002"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adKindName(c.kind)) + (c.selfClosing ? " self-closing" : " player-closed"));
        LocalAdMediation m({.selfClosing = c.selfClosing});
        Heard heard;
        heard.listen(m);
        m.initialise();
        run(m, 1);
        // Drops the "init ok" line, so the next take starts with the show.
        heard.take();
        c.kind == AdKind::Rewarded ? m.showRewarded() : m.showInterstitial();
        EXPECT_FALSE(m.loaded(c.kind));
        run(m, 4.9);
        EXPECT_EQ(m.state().open, c.kind);
        // Forty-nine steps of 0.1 s pile up rounding error, so the remainder is compared with a
        // tolerance.
        EXPECT_NEAR(m.state().openRemaining, 0.1, 1e-6);
        // One frame both ends the ad and delivers the callbacks this queues, since no other update
        // runs before the take.
        run(m, 0.1);
        EXPECT_EQ(heard.take(), c.afterTheirTime);
        EXPECT_EQ(m.state().open.has_value(), c.stillOpen);

        // Ends the interstitial that waits for the player. In the other three cases nothing is
        // open, and the call must not disturb the loading or the show count.
        m.close();
        run(m, 1);
        EXPECT_FALSE(m.state().open);
        EXPECT_TRUE(m.loaded(c.kind));
        EXPECT_EQ(m.state().shows[adIndex(c.kind)], 1);
    }
}

// A show would be refused while a full-screen ad is open, so neither
// full-screen kind reports loaded then, even pinned; the banner still does,
// and the state still says what has loaded.
TEST(LocalAdMediation, WhileAFullScreenAdIsOpenNoFullScreenAdIsLoaded) {
    for (AdKind open : {AdKind::Interstitial, AdKind::Rewarded}) {
        SCOPED_TRACE(adKindName(open));
        LocalAdMediation m({.selfClosing = false});
        m.initialise();
        run(m, 1);
        // With the pins, showing an ad does not use it up, so the false answers below can come
        // only from the open ad.
        m.pin(AdKind::Rewarded, true);
        m.pin(AdKind::Interstitial, true);
        open == AdKind::Rewarded ? m.showRewarded() : m.showInterstitial();
        ASSERT_EQ(m.state().open, open);
        EXPECT_FALSE(m.loaded(AdKind::Interstitial));
        EXPECT_FALSE(m.loaded(AdKind::Rewarded));
        EXPECT_TRUE(m.loaded(AdKind::Banner));
        EXPECT_TRUE(m.state().loaded[adIndex(AdKind::Interstitial)]);
        EXPECT_TRUE(m.state().loaded[adIndex(AdKind::Rewarded)]);
        m.close();
        EXPECT_TRUE(m.loaded(AdKind::Interstitial));
        EXPECT_TRUE(m.loaded(AdKind::Rewarded));
    }
}

TEST(LocalAdMediation, ARewardedAdClosedBeforeItsTimeGrantsNothing) {
    LocalAdMediation m;
    Heard heard;
    heard.listen(m);
    m.pin(AdKind::Rewarded, true);
    m.showRewarded();
    run(m, 2);
    m.close();
    // Runs past the moment the full 5 s would have ended; a reward still pending after the close
    // would be heard here.
    run(m, 5);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"rewarded 1001", "rewarded 1002"}));
}

TEST(LocalAdMediation, ShowingWhatIsNotThereFailsAndOpensNothing) {
    LocalAdMediation m;
    Heard heard;
    heard.listen(m);
    m.showBanner(9);
    m.showInterstitial();
    m.pin(AdKind::Interstitial, true);
    m.pin(AdKind::Rewarded, true);
    m.showInterstitial();
    m.showRewarded();  // one full-screen ad at a time
    m.update(0);
    // Refusals go through the same queue as real shows, with code -1 and a reason, so the lines
    // keep the order of the calls.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"banner -1 no banner is loaded",
                                                      "interstitial -1 no interstitial is loaded",
                                                      "interstitial 1001", "rewarded -1 another ad is open"}));
    EXPECT_FALSE(m.state().bannerShown);
    // Only the show that opened an ad is counted; the three refused ones are not.
    EXPECT_EQ(m.state().shows, (std::array<int, 3>{0, 1, 0}));
}

TEST(LocalAdMediation, TheBannerStaysWhereItWasShownUntilDismissed) {
    LocalAdMediation m;
    Heard heard;
    heard.listen(m);
    m.initialise();
    run(m, 1);
    m.showBanner(9);
    run(m, 30);
    EXPECT_TRUE(m.state().bannerShown);
    EXPECT_EQ(m.state().bannerAlignment, 9);
    EXPECT_FALSE(m.loaded(AdKind::Banner));  // the one loaded is on screen

    m.dismissBanner();
    // The second call finds no banner on screen: it is counted as a dismissal but sends no second
    // "banner 1002".
    m.dismissBanner();
    run(m, 1);
    EXPECT_FALSE(m.state().bannerShown);
    EXPECT_EQ(m.state().bannerDismissals, 2);
    EXPECT_TRUE(m.loaded(AdKind::Banner));
    m.showBanner(std::nullopt);
    EXPECT_TRUE(m.state().bannerShown);
    EXPECT_FALSE(m.state().bannerAlignment);
    run(m, 0.1);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"init ok", "banner 1001", "banner 1002", "banner 1001"}));
}

TEST(LocalAdMediation, APinHoldsThroughShowsAndLoadingUntilTheNextPinOrUnpin) {
    for (AdKind k : kAdKinds) {
        SCOPED_TRACE(adKindName(k));
        LocalAdMediation m;
        m.initialise();
        m.pin(k, false);
        // Ten times the load delay, so a finished load would have had every chance to override the
        // pin.
        run(m, 10);
        EXPECT_FALSE(m.loaded(k));

        m.pin(k, true);
        for (int i = 0; i < 3; ++i) {
            if (k == AdKind::Banner) {
                m.showBanner(9);
                m.dismissBanner();
            } else {
                k == AdKind::Rewarded ? m.showRewarded() : m.showInterstitial();
                // Needed before the next round, as a second full-screen show is refused while one
                // is open.
                m.close();
            }
            EXPECT_TRUE(m.loaded(k));
        }
        EXPECT_EQ(m.state().shows[adIndex(k)], 3);
        EXPECT_TRUE(m.state().pinned[adIndex(k)]);

        m.pin(k, false);
        m.unpin(k);
        // Once unpinned, ordinary loading decides again, and one load delay is enough to have an
        // ad.
        run(m, 1);
        EXPECT_TRUE(m.loaded(k));
        EXPECT_FALSE(m.state().pinned[adIndex(k)]);
    }
}

TEST(LocalAdMediation, DeliverSendsACallbackAsTheServiceWouldAndChangesNothing) {
    LocalAdMediation m;
    Heard heard;
    heard.listen(m);
    m.deliver(AdKind::Rewarded, 2001);
    m.deliver(AdKind::Banner, -1, "timeout");
    // A code with no meaning to these tests still arrives unchanged.
    m.deliver(AdKind::Interstitial, 7);
    m.deliverInit(false, "offline");
    EXPECT_EQ(heard.lines, kNothing);
    m.update(0);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"rewarded 2001", "banner -1 timeout", "interstitial 7",
                                                      "init failed offline"}));
    EXPECT_FALSE(m.state().open);
    EXPECT_EQ(m.state().shows, (std::array<int, 3>{}));
    EXPECT_EQ(m.state().initialiseCalls, 0);
}

TEST(LocalAdMediation, ConsentIsUnsetUntilAnsweredThenTheLastAnswer) {
    LocalAdMediation m;
    EXPECT_FALSE(m.state().consent);
    m.setConsent(true);
    m.setConsent(false);
    // Compares with false because an unset answer is not equal to it; this tells a refusal from no
    // answer.
    EXPECT_EQ(m.state().consent, false);
}

TEST(LocalAdMediation, KindNamesRoundTrip) {
    for (AdKind k : kAdKinds) EXPECT_EQ(adKindFromName(adKindName(k)), k);
    EXPECT_FALSE(adKindFromName("video"));
}

}  // namespace
}  // namespace dl
