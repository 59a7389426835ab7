// A career's figures (races to the last raised level, the longest losing
// run on the way), and a short career from a fresh install on a fixed seed
// that declines every double-coins offer: it keeps winning often enough.

#include <gtest/gtest.h>

#include "app/Career.h"
#include "data/Rules.h"

namespace dl {
namespace {

RoundResult round(int level, bool won) {
    RoundResult r;
    r.level = level;
    r.won = won;
    return r;
}

TEST(CareerTest, TheTallyCountsLossesInARowUntilTheLastRaisedLevel) {
    constexpr int top = rules::kLastRaisedLevel;
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> rounds;  // level, won
        int racesToTop, longestLosing, wins;
    };
    const Case cases[] = {
        {"no rounds", {}, 0, 0, 0},
        {"a win resets the run", {{1, false}, {1, false}, {1, true}, {2, false}}, 0, 2, 1},
        {"the longest of several runs", {{1, false}, {1, true}, {2, false}, {2, false}, {2, false}, {2, true}}, 0, 3, 2},
        {"reaching the top", {{top - 1, false}, {top - 1, true}, {top, true}}, 3, 1, 2},
        {"losses at the top do not count", {{top - 1, true}, {top, false}, {top, false}, {top, false}}, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CareerTally t;
        for (auto [level, won] : c.rounds) t.add(round(level, won));
        EXPECT_EQ(t.races, static_cast<int>(c.rounds.size()));
        EXPECT_EQ(t.racesToTop, c.racesToTop);
        EXPECT_EQ(t.longestLosing, c.longestLosing);
        EXPECT_EQ(t.wins, c.wins);
    }
}

TEST(CareerTest, AShortCareerDecliningEveryOfferNeverHitsAWall) {
    CareerOptions o;
    o.seed = 11;
    o.races = 30;
    o.declineOffers = true;
    const CareerTally t = playCareer(o);
    EXPECT_EQ(t.races, 30);
    EXPECT_LE(t.longestLosing, 5) << t.summary();
    EXPECT_GE(t.topLevel, 20) << t.summary();
}

}  // namespace
}  // namespace dl
