// The opponents' curve and its yardstick: a few races of the balance
// report's own kind, so that a tuning change that breaks the curve is
// caught (the full sweep is `dustline balance`); and the opponents' skills
// repeat from the seed while every race deals four different ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/Balance.h"
#include "app/BalanceReport.h"
#include "data/Rules.h"

namespace dl {
namespace {

int wins(int level, int bike, int seeds) {
    int won = 0;
    for (int seed = 1; seed <= seeds; ++seed) won += playBalanceRace(level, static_cast<std::uint64_t>(seed), bike, "").won;
    return won;
}

TEST(BalanceTest, TheAutopilotWinsEarlyLevelsAndNeedsABetterBikeLate) {
    EXPECT_GE(wins(1, 1, 3), 2) << "level 1 on the starter bike";
    EXPECT_GE(wins(4, 1, 3), 2) << "level 4 on the starter bike";
    EXPECT_LE(wins(28, 1, 3), 1) << "level 28 on the starter bike";
    EXPECT_GE(wins(26, 5, 3), 1) << "level 26 on the best bike";
}

TEST(BalanceTest, AHeldUpArrowStillFinishesAClassicRace) {
    const BalanceRace r = playBalanceRace(1, 1, 1, "up");
    EXPECT_GT(r.playerTime, 0.f);
    EXPECT_LT(r.playerTime, 300.f);
    EXPECT_LE(r.longestStuck, 5.f);
}

// The score rewards racing well: on the first level a clean autopilot win
// outscores every race of the keyboard player (full keys, walls, resets)
// that ends 3rd or lower. The keyboard player hits walls and resets.
// The keyboard player at its usual look-ahead now finishes near the front
// (the keys steer gently and walls deflect), so the test drives a more
// careless one, aiming far past the corners, which finishes low on level 2.
TEST(BalanceTest, ACleanWinOutscoresTheKeyboardPlayersLowFinishes) {
    constexpr int kLevel = 2;
    constexpr float kCareless = 90.f;  // metres
    std::vector<BalanceRace> races;
    for (std::uint64_t seed = 1; seed <= 3; ++seed)
        for (bool keys : {false, true}) races.push_back(playBalanceRace(kLevel, seed, 1, "", keys, kCareless));
    std::vector<const BalanceRace*> all;
    for (const BalanceRace& r : races) all.push_back(&r);
    const ScoreSides s = scoreSides(all);
    EXPECT_EQ(s.autopilotWins, 3);
    EXPECT_GE(s.keyLowFinishes, 1);
    EXPECT_TRUE(s.winsAhead()) << "lowest win " << s.lowestWin << ", best low finish " << s.highestLowFinish;
}

// Races where the keyboard player crashes its way to a low place, bumping
// through the pack and resetting: the rivals it knocks about and its own
// scrubbing at full lock once laid enough skid marks for such a finish to
// outscore a clean win on the same seed. They lay none now.
TEST(BalanceTest, AKeyboardPlayersCrashingLowFinishScoresBelowACleanWin) {
    struct Case {
        int level;
        std::uint64_t seed;
        float lookAhead;  // metres: how careless the keyboard player is
    };
    for (const Case& c : {Case{1, 10, 90.f}, Case{2, 3, 60.f}, Case{4, 1, 60.f}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed << " aiming " << c.lookAhead);
        const BalanceRace win = playBalanceRace(c.level, c.seed, 1, "");
        const BalanceRace keys = playBalanceRace(c.level, c.seed, 1, "", true, c.lookAhead);
        ASSERT_TRUE(win.won);
        ASSERT_GE(keys.place, 3);  // still a low finish: the case still tests something
        EXPECT_LT(keys.score, win.score) << "skid " << keys.skid << " (its own " << keys.ownSkid << ")";
    }
}

// Several look-aheads in one sweep: each gets its own table against the
// same autopilot wins, so a careless player's high low finish shows under
// its own distance and does not hide behind a careful one's.
TEST(BalanceTest, TheScoresTableGivesEachLookAheadItsOwnVerdict) {
    auto race = [](bool keys, float lookAhead, int place, int score) {
        BalanceRace r;
        r.level = 1;
        r.mode = "Classic";
        r.keys = keys;
        r.lookAhead = lookAhead;
        r.place = place;
        r.won = place == 1;
        r.playerTime = 80.f;
        r.score = score;
        return r;
    };
    const std::vector<BalanceRace> races = {race(false, 0.f, 1, 500), race(true, 30.f, 3, 300),
                                            race(true, 90.f, 3, 600)};
    BalanceOptions o;
    o.firstLevel = o.lastLevel = 1;
    o.seeds = 1;
    std::ostringstream out;
    printScores(races, o, out);
    const std::string text = out.str();
    EXPECT_NE(text.find("aiming 30 m"), std::string::npos) << text;
    EXPECT_NE(text.find("aiming 90 m"), std::string::npos) << text;
    EXPECT_NE(text.find("on 1 of 1 levels (look-ahead 30 m)"), std::string::npos) << text;
    EXPECT_NE(text.find("on 0 of 1 levels (look-ahead 90 m)"), std::string::npos) << text;
}

TEST(BalanceTest, OpponentSkillsRepeatFromTheSeedAndDifferInEachRace) {
    for (int level : {1, 15, 30, 50}) {
        SCOPED_TRACE(level);
        std::set<float> paces;
        for (int slot = 0; slot < 4; ++slot) {
            const DriverSkill a = rules::opponentSkill(level, slot, 7), b = rules::opponentSkill(level, slot, 7);
            EXPECT_EQ(a.pace, b.pace);
            EXPECT_EQ(a.lineOffset, b.lineOffset);
            EXPECT_EQ(a.seed, b.seed);
            paces.insert(a.pace);
        }
        EXPECT_EQ(paces.size(), 4u);
    }
    // A later level's field aims faster (m/s), over the four and a few seeds.
    auto meanPace = [](int level) {
        float sum = 0.f;
        for (std::uint64_t seed = 1; seed <= 5; ++seed)
            for (int slot = 0; slot < 4; ++slot)
                sum += rules::opponentSkill(level, slot, seed).pace *
                       rules::kBikes[static_cast<std::size_t>(rules::opponentBike(level, slot))].topSpeed;
        return sum / 20.f;
    };
    for (int level = 1; level < 50; ++level) EXPECT_LT(meanPace(level), meanPace(level + 1) + 0.1f) << level;
    EXPECT_LT(meanPace(1) * 1.3f, meanPace(30));
}

}  // namespace
}  // namespace dl
