// The results: the score from the place, race time, drifting and nitro,
// paid once into the balance; the five-row table; the double-coins offer,
// taken once per results screen; no sum wrapping the 32-bit balance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Fixture.h"
#include "ads/AdService.h"
#include "data/Coins.h"
#include "data/Keys.h"
#include "menus/playerStatistics.h"
#include "scenes/SceneKit.h"

namespace dl {
namespace {

// The ceiling of the stored balance; cases written as kMax - n start n coins below it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A test sets the three loaded flags itself and reads back the two counters. The callback setters
// drop what they are given, so no ad event ever reaches the results screen: coins that arrive
// after a show were paid by the call to DoubleCoins() itself.
struct FakeAds : AdService {
    bool banner = false, interstitial = false, rewarded = false;
    int interstitialShows = 0, rewardedShows = 0;

    void initialise() override {}
    void setConsent(bool) override {}
    bool bannerLoaded() const override { return banner; }
    void showBanner(int) override {}
    void showBanner() override {}
    void dismissBanner() override {}
    bool interstitialLoaded() const override { return interstitial; }
    void showInterstitial() override { ++interstitialShows; }
    bool rewardedLoaded() const override { return rewarded; }
    // The loaded flag stays set after a show, so a second request would find an ad ready again.
    void showRewarded() override { ++rewardedShows; }
    void setInitCallback(InitCallback) override {}
    void setBannerCallback(EventCallback) override {}
    void setInterstitialCallback(EventCallback) override {}
    void setRewardedCallback(EventCallback) override {}
};

// What one race leaves in the store. The zeros are meaningful defaults: place 0 is no place
// recorded and time 0 is no finish, so a case names just the fields it cares about.
struct Race {
    int place = 0;
    float time = 0.f;
    int skid = 0, nos = 0;
    // Index k is the racer the table calls PLAYER 0(k+1), and the value is that racer's place, not
    // the other way round: {3, 1, 5, 4} puts PLAYER 02 in the first row.
    int opponents[4] = {0, 0, 0, 0};
    float times[4] = {0.f, 0.f, 0.f, 0.f};
};

class PlayerStatisticsTest : public ::testing::Test {
protected:
    test::Bench bench;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    // Set inside the load callback, so it is null until a scene is loaded and refers to the
    // component of the latest one.
    playerStatistics* results = nullptr;

    // The service goes in before a scene is loaded. The test keeps its own pointer to the same
    // object, so flags changed later are seen by the screen too.
    void SetUp() override { bench.engine->provide<AdService>(ads); }

    // Writes every field, zeros included. Tests that loop over cases share one bench, and a
    // skipped zero would leave the previous case's value in the store.
    void store(const Race& r) {
        bench.prefs().setInt(keys::PlayerPosition, r.place);
        bench.prefs().setFloat(keys::playertime, r.time);
        bench.prefs().setInt(keys::skid, r.skid);
        bench.prefs().setInt(keys::nos, r.nos);
        // The two arrays are matched by position: places[k] and times[k] must belong to the same
        // opponent.
        const std::string_view places[] = {keys::A1Position, keys::A2Position, keys::A3Position, keys::A4Position};
        const std::string_view times[] = {keys::a1, keys::a2, keys::a3, keys::a4};
        for (int k = 0; k < 4; ++k) {
            bench.prefs().setInt(places[k], r.opponents[k]);
            bench.prefs().setFloat(times[k], r.times[k]);
        }
    }
    // The store and the balance must be filled before the load, because the score is worked out
    // and paid while the scene loads: the tests read the labels and the balance straight after
    // this returns, with no frame run in between.
    playerStatistics& show(const Race& r, int coins = 0) {
        store(r);
        // Sets the balance outright, so payments from an earlier show() do not add up across
        // cases.
        bench.prefs().setInt(keys::coins, coins);
        // The component is added first and its references are filled in afterwards, so the scoring
        // has to run after this callback returns; otherwise it would find no labels to write to.
        bench.load("Ending", [this](Scene& s) {
            results = kit::object(s, "Results")->addComponent<playerStatistics>();
            playerStatistics& p = *results;
            // The "-" marks a label the screen has not written, which is how the tests tell an
            // untouched row from a filled one.
            auto label = [&](const char* name) { return kit::text(s, name, nullptr, {}, "-"); };
            // Highlights start switched off, so an active one was switched on by the screen.
            auto highlight = [&](const char* name) { return kit::object(s, name, nullptr, false); };
            p.pos1 = label("pos1"), p.pos2 = label("pos2"), p.pos3 = label("pos3");
            p.pos4 = label("pos4"), p.pos5 = label("pos5");
            p.Time1 = label("Time1"), p.Time2 = label("Time2"), p.Time3 = label("Time3");
            p.Time4 = label("Time4"), p.Time5 = label("Time5");
            p.Red1 = highlight("Red1"), p.Red2 = highlight("Red2"), p.Red3 = highlight("Red3");
            p.Red4 = highlight("Red4"), p.Red5 = highlight("Red5");
            p.PlayerPosition = label("PlayerPosition");
            p.PlayerPosition2 = label("PlayerPosition2");
            p.XTime = label("XTime"), p.XDrift = label("XDrift"), p.XNos = label("XNos");
            p.TotalTime = label("TotalTime"), p.TotalDrift = label("TotalDrift"), p.TotalNos = label("TotalNos");
            p.TotalResult = label("TotalResult");
            p.DoubleCoinsBtn = kit::object(s, "DoubleCoinsBtn");
        });
        return *results;
    }
    // The table is refreshed per frame, so one frame runs before it is read. Each row becomes
    // "name time", with " *" added when its highlight is active, as in "You 01:15:75 *"; an
    // untouched row reads "- -".
    std::vector<std::string> rows() {
        bench.frames(1);
        const playerStatistics& p = *results;
        std::vector<std::string> out;
        const Text* names[] = {p.pos1, p.pos2, p.pos3, p.pos4, p.pos5};
        const Text* times[] = {p.Time1, p.Time2, p.Time3, p.Time4, p.Time5};
        const GameObject* reds[] = {p.Red1, p.Red2, p.Red3, p.Red4, p.Red5};
        for (int n = 0; n < 5; ++n)
            out.push_back(names[n]->text + " " + times[n]->text + (reds[n]->activeSelf() ? " *" : ""));
        return out;
    }
    // Reads the balance from the store, so it checks what was saved and not a figure the screen
    // holds.
    int coins() { return bench.prefs().getInt(keys::coins); }
};

// First place multiplies by 5 and the time counts in whole seconds: 75 * 5 = 375, 12 * 5 = 60 and
// 3 * 5 = 15, together 450, which takes the balance from 100 to 550.
TEST_F(PlayerStatisticsTest, FirstPlaceIn75SecondsWith12SkidsAnd3NitrosScores450) {
    playerStatistics& p = show({.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, 100);
    EXPECT_EQ(p.PlayerPosition->text, "1st");
    EXPECT_EQ(p.PlayerPosition2->text, "1st");
    for (const Text* x : {p.XTime, p.XDrift, p.XNos}) EXPECT_EQ(x->text, "x5");
    EXPECT_EQ(p.TotalTime->text, "375");
    EXPECT_EQ(p.TotalDrift->text, "60");
    EXPECT_EQ(p.TotalNos->text, "15");
    EXPECT_EQ(p.TotalResult->text, "450");
    EXPECT_EQ(p.total, 450);
    EXPECT_EQ(coins(), 550);
    // The table is redone on every frame but the payment must not be; a payment tied to the frame
    // would raise the balance again here.
    bench.frames(3);
    EXPECT_EQ(coins(), 550);  // paid once
}

// The multiplier is 6 minus the place, held at 0 from below, and it applies to 100 + 10 + 2 = 112.
// Place 3 gives 3 * 112 = 336. Place 0 gives x6 and 672 but has no ordinal. Place 9 would give -3
// and take 336 coins without the lower limit.
TEST_F(PlayerStatisticsTest, ThePlaceSetsTheMultiplierAndItsOrdinal) {
    struct Case {
        int place;
        const char* ordinal;  // "-": the scene's text stays
        const char* multiplier;
        int total;  // 100 s, 10 skids, 2 nitros
    };
    const Case cases[] = {
        {1, "1st", "x5", 560}, {2, "2nd", "x4", 448}, {3, "3rd", "x3", 336},
        {4, "4th", "x2", 224}, {5, "5th", "x1", 112}, {0, "-", "x6", 672},
        {6, "-", "x0", 0},     {9, "-", "x0", 0},  // no place beyond the field takes coins away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // 100.9 seconds must count as 100: rounding up to 101 would make first place 565 instead
        // of 560.
        playerStatistics& p = show({.place = c.place, .time = 100.9f, .skid = 10, .nos = 2}, 1000);
        EXPECT_EQ(p.PlayerPosition->text, c.ordinal);
        EXPECT_EQ(p.PlayerPosition2->text, c.ordinal);
        EXPECT_EQ(p.XTime->text, c.multiplier);
        EXPECT_EQ(p.total, c.total);
        EXPECT_EQ(p.TotalResult->text, std::to_string(c.total));
        EXPECT_EQ(coins(), 1000 + c.total);
    }
}

// The last field is the whole time in seconds, not a fraction: 125.4 is 2 minutes, 5 seconds and
// 125 in all. Fractions are cut off, so 59.99 stays at 59, and minutes run past 59 because there
// is no hours field. Not-a-number reads as zero.
TEST_F(PlayerStatisticsTest, ResultsTimesShowMinutesSecondsAndWholeSeconds) {
    const std::pair<float, const char*> cases[] = {
        {0.f, "00:00:00"},     {75.3f, "01:15:75"},     {59.99f, "00:59:59"},
        {125.4f, "02:05:125"}, {60.f, "01:00:60"},      {3600.5f, "60:00:3600"},
        {std::nanf(""), "00:00:00"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(resultsTime(t), text) << t;
}

// The row is chosen by place, not by time. When a place is shared, the player's row wins over an
// opponent's, and between opponents the lower number wins even with the slower time: PLAYER 02 at
// 70 s is shown over PLAYER 03 at 60 s. The one left out appears nowhere.
TEST_F(PlayerStatisticsTest, TheTableShowsEachPlaceOnceWithThePlayerHighlighted) {
    struct Case {
        const char* what;
        Race race;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"five racers",
         {.place = 2, .time = 75.3f, .opponents = {3, 1, 5, 4}, .times = {80.f, 70.f, 95.f, 90.f}},
         {"PLAYER 02 01:10:70", "You 01:15:75 *", "PLAYER 01 01:20:80", "PLAYER 04 01:30:90",
          "PLAYER 03 01:35:95"}},
        {"one opponent",
         {.place = 1, .time = 61.f, .opponents = {2, 0, 0, 0}, .times = {64.f, 0.f, 0.f, 0.f}},
         {"You 01:01:61 *", "PLAYER 01 01:04:64", "- -", "- -", "- -"}},
        {"a place left from an earlier race, its time reset",
         {.place = 1, .time = 61.f, .opponents = {2, 0, 4, 0}, .times = {64.f, 0.f, 0.f, 0.f}},
         {"You 01:01:61 *", "PLAYER 01 01:04:64", "- -", "PLAYER 03 --:--:--", "- -"}},
        {"the player shares a place", {.place = 2, .time = 50.f, .opponents = {1, 2, 0, 0}, .times = {40.f, 45.f}},
         {"PLAYER 01 00:40:40", "You 00:50:50 *", "- -", "- -", "- -"}},
        {"two opponents share a place", {.place = 1, .time = 50.f, .opponents = {0, 3, 3, 0}, .times = {0.f, 70.f, 60.f}},
         {"You 00:50:50 *", "- -", "PLAYER 02 01:10:70", "- -", "- -"}},
        {"no place recorded", {}, {"- -", "- -", "- -", "- -", "- -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case brings back the "-" labels and the dark highlights, so no row
        // carries over.
        show(c.race);
        EXPECT_EQ(rows(), c.rows);
    }
}

// The finish line stores a time only for those who cross it; a racer placed
// by the checkpoint alone (or by a clock that ran out) has none, and its row
// says so as the scene's empty rows do, never as a time of zero.
TEST_F(PlayerStatisticsTest, ARacerWhoDidNotFinishShowsNoTime) {
    // Every ordered comparison with not-a-number is false, so a check for "time above zero" turns
    // it away while a check for "zero or less" would let it through.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Race race;
        std::vector<std::string> rows;
    };
    // A time counts as a finish when it is above zero. That is why 0.01 shows as 00:00:00, a real
    // time cut to whole seconds, while 0, -4 and not-a-number show dashes. The place still decides
    // the row, and the player's highlight is lit with or without a time.
    const Case cases[] = {
        {"a finished rival beside one who did not",
         {.place = 1, .time = 70.f, .opponents = {2, 3, 0, 0}, .times = {75.5f, 0.f}},
         {"You 01:10:70 *", "PLAYER 01 01:15:75", "PLAYER 02 --:--:--", "- -", "- -"}},
        {"the player did not finish, the rivals did",
         {.place = 3, .time = 0.f, .opponents = {1, 2, 0, 0}, .times = {61.f, 62.f}},
         {"PLAYER 01 01:01:61", "PLAYER 02 01:02:62", "You --:--:-- *", "- -", "- -"}},
        {"no one finished: a clock that ran out",
         {.place = 2, .opponents = {1, 3, 0, 0}},
         {"PLAYER 01 --:--:--", "You --:--:-- *", "PLAYER 02 --:--:--", "- -", "- -"}},
        {"a damaged store's times",
         {.place = 1, .time = kNaN, .opponents = {2, 3, 0, 0}, .times = {-4.f, 0.01f}},
         {"You --:--:-- *", "PLAYER 01 --:--:--", "PLAYER 02 00:00:00", "- -", "- -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.race);
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(PlayerStatisticsTest, TheTableFollowsTheStoreEveryFrameAndNeverHidesAHighlight) {
    show({.place = 1, .time = 30.f, .opponents = {2, 0, 0, 0}, .times = {31.f}});
    // This call also runs the frame that lights the first row's highlight, which the later check
    // depends on.
    ASSERT_EQ(rows()[0], "You 00:30:30 *");
    // The two racers swap places in the store with no reload, so the change can reach the table
    // just through the next frame.
    bench.prefs().setInt(keys::PlayerPosition, 2);
    bench.prefs().setInt(keys::A1Position, 1);
    const auto after = rows();
    // The names have swapped, but the first highlight stays lit from the earlier frame: the table
    // switches highlights on and does not switch them off.
    EXPECT_EQ(after[0], "PLAYER 01 00:31:31 *");
    EXPECT_EQ(after[1], "You 00:30:30 *");
}

// Doubling adds the score a second time, not the whole balance: 100 + 450 = 550 after the race,
// then 1000. With no ad loaded nothing is paid, and the button stays for another try.
TEST_F(PlayerStatisticsTest, DoublingShowsTheRewardedAdFirstThenAnInterstitialAndPaysOnlyAfterAShow) {
    struct Case {
        bool rewarded, interstitial;
        int rewardedShows, interstitialShows;
        bool paid;
    };
    const Case cases[] = {
        {true, true, 1, 0, true}, {true, false, 1, 0, true}, {false, true, 0, 1, true}, {false, false, 0, 0, false},
    };
    // The fake is reset in place, keeping the object the engine already holds; a new pointer would
    // leave the screen talking to the old one.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rewarded " << c.rewarded << " interstitial " << c.interstitial);
        *ads = FakeAds{};
        ads->rewarded = c.rewarded;
        ads->interstitial = c.interstitial;
        playerStatistics& p = show({.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, 100);
        p.DoubleCoins();
        EXPECT_EQ(ads->rewardedShows, c.rewardedShows);
        EXPECT_EQ(ads->interstitialShows, c.interstitialShows);
        EXPECT_EQ(coins(), c.paid ? 1000 : 550);
        EXPECT_EQ(p.total, c.paid ? 900 : 450);
        EXPECT_EQ(p.TotalResult->text, c.paid ? "900" : "450");
        EXPECT_EQ(p.DoubleCoinsBtn->activeSelf(), !c.paid);
    }
}

TEST_F(PlayerStatisticsTest, TheDoublingIsOfferedOncePerResultsScreen) {
    ads->rewarded = true;
    playerStatistics& p = show({.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, 0);
    p.DoubleCoins();
    // The ad is still loaded, so it is the screen's own memory of the first doubling that refuses
    // this call. Otherwise there would be a second show and a balance of 1350.
    p.DoubleCoins();
    EXPECT_EQ(ads->rewardedShows, 1);
    EXPECT_EQ(coins(), 900);
    EXPECT_EQ(p.TotalResult->text, "900");
    EXPECT_FALSE(p.DoubleCoinsBtn->activeSelf());

    // A new scene has a new component, so the offer returns. The show counter carries on to 2,
    // while the balance was set back to 0 and ends at 900 again.
    playerStatistics& next = show({.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, 0);
    EXPECT_TRUE(next.DoubleCoinsBtn->activeSelf());
    next.DoubleCoins();
    EXPECT_EQ(ads->rewardedShows, 2);
    EXPECT_EQ(coins(), 900);
}

// The race is still paid, 90 * 5 = 450, and the button stays active because nothing was doubled.
TEST_F(PlayerStatisticsTest, WithoutAnAdServiceDoublingDoesNothing) {
    // The empty pointer replaces the fixture's service, and has to do so before the scene loads.
    bench.engine->provide<AdService>(std::shared_ptr<AdService>{});
    playerStatistics& p = show({.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, 0);
    p.DoubleCoins();
    EXPECT_EQ(coins(), 450);
    EXPECT_TRUE(p.DoubleCoinsBtn->activeSelf());
}

// The balance stops at the ceiling but the score shown does not shrink to what was credited. In
// the first case 450 coins meet room for 100, yet the total reads 450 and then 900.
TEST_F(PlayerStatisticsTest, NoSumPassesTheLargest32BitValue) {
    struct Case {
        const char* what;
        Race race;
        int coinsBefore;
        std::int32_t total, coinsAfter, totalDoubled, coinsDoubled;
    };
    // The second case uses the largest inputs that still score: (3600 + 1000000 + 100000) * 5 =
    // 5518000. The payment fits, leaving 482000 of room, and the doubling then runs past it and
    // stops at the ceiling.
    const Case cases[] = {
        {"the payment", {.place = 1, .time = 75.3f, .skid = 12, .nos = 3}, kMax - 100, 450, kMax, 900, kMax},
        {"the doubling", {.place = 1, .time = 3600.f, .skid = 1000000, .nos = 100000}, kMax - 6000000, 5518000,
         kMax - 482000, 11036000, kMax},
    };
    ads->rewarded = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playerStatistics& p = show(c.race, c.coinsBefore);
        EXPECT_EQ(p.total, c.total);
        EXPECT_EQ(coins(), c.coinsAfter);
        p.DoubleCoins();
        EXPECT_EQ(p.total, c.totalDoubled);
        EXPECT_EQ(coins(), c.coinsDoubled);
        EXPECT_EQ(p.TotalResult->text, std::to_string(c.totalDoubled));
    }
}

// An edited or damaged store: whatever it holds, a score is never negative
// and the balance never falls. Each absurd input scores 0 on its own line;
// the sane ones beside it still count.
TEST_F(PlayerStatisticsTest, NegativeOrAbsurdInputsScoreNothingAndNeverTakeCoins) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Race race;
        std::int32_t time, drift, nos;  // the three scores
    };
    // The limits are 3600 seconds, 1000000 drifts and 100000 nitros, each still accepted; one more
    // scores 0 and is not cut down to the limit. The limit must be tested before the time becomes
    // an integer, since converting 1e30 or infinity is undefined. Place -7 counts as 0, so 10
    // seconds give 6 * 10 = 60, not 130.
    const Case cases[] = {
        {"a negative time", {.place = 1, .time = -75.f, .skid = 2, .nos = 1}, 0, 10, 5},
        {"a time of not-a-number", {.place = 1, .time = kNaN, .skid = 2}, 0, 10, 0},
        {"an endless time", {.place = 1, .time = kInf, .nos = 1}, 0, 0, 5},
        {"a time past an hour", {.place = 1, .time = 3601.f, .skid = 1}, 0, 5, 0},
        {"a time of 1e30", {.place = 2, .time = 1e30f, .skid = 3}, 0, 12, 0},
        {"the longest time", {.place = 5, .time = 3600.f}, 3600, 0, 0},
        {"a negative drift count", {.place = 1, .time = 60.f, .skid = -1000}, 300, 0, 0},
        {"the smallest drift count", {.place = 1, .skid = std::numeric_limits<int>::min()}, 0, 0, 0},
        {"a drift count past a million", {.place = 1, .skid = 1000001, .nos = 2}, 0, 0, 10},
        {"a negative nitro count", {.place = 3, .time = 10.f, .nos = -5}, 30, 0, 0},
        {"a nitro count past 100,000", {.place = 3, .nos = 100001}, 0, 0, 0},
        {"a negative place, taken as none", {.place = -7, .time = 10.f}, 60, 0, 0},
        {"everything absurd", {.place = -7, .time = -1.f, .skid = -1, .nos = kMax}, 0, 0, 0},
    };
    // A negative starting balance is kept and added to, not reset to 0: -40 with a score of 15
    // becomes -25.
    for (const int before : {0, 500, -40}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << before << " coins before");
            playerStatistics& p = show(c.race, before);
            EXPECT_EQ(p.TotalTime->text, std::to_string(c.time));
            EXPECT_EQ(p.TotalDrift->text, std::to_string(c.drift));
            EXPECT_EQ(p.TotalNos->text, std::to_string(c.nos));
            EXPECT_EQ(p.total, c.time + c.drift + c.nos);
            EXPECT_EQ(coins(), before + p.total);
            EXPECT_GE(coins(), before);
        }
    }
}

// Operands of opposite sign cannot overflow, so kMax + kMin is exactly -1. kMax - 5 plus 5 lands
// on the limit without being cut, while one more on either end stays there.
TEST(SaturatingAdd, StopsAtTheEndsOfThe32BitRange) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t a, b, sum;
    };
    const Case cases[] = {
        {1, 2, 3}, {kMax, 1, kMax}, {kMax - 5, 5, kMax}, {kMax, kMax, kMax},
        {kMin, -1, kMin}, {kMax, kMin, -1}, {-2500, 2500, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// All labels, highlights and the button are left null here, and the coins must still be paid: 450
// for the race and 450 for the doubling. The balance is not set beforehand, so it counts from 0.
TEST_F(PlayerStatisticsTest, WithoutSceneReferencesScoringTheTableAndDoublingAreSafe) {
    ads->rewarded = true;
    // The five racers fill all five places, so the table has something to write in each row and
    // meets each missing reference.
    store({.place = 1, .time = 75.3f, .skid = 12, .nos = 3, .opponents = {2, 3, 4, 5}});
    bench.load("Bare", [this](Scene& s) { results = kit::object(s, "R")->addComponent<playerStatistics>(); });
    // Frames are run so that the table code is exercised too, not just the scoring at load.
    bench.frames(2);
    results->DoubleCoins();
    EXPECT_EQ(coins(), 900);
}

}  // namespace
}  // namespace dl
