// Whole rounds from a fresh data folder: menu, garage, level select, race,
// results and back, with the coin balance accounted for round by round.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "app/Rounds.h"
#include "data/Keys.h"

namespace dl {
namespace {

TEST(RoundsTest, FiveRoundsFromAFreshInstallPayExactlyWhatTheScreensPay) {
    const auto dir = std::filesystem::temp_directory_path() / ("dustline-rounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameOptions options;
    options.dataDir = dir.string();
    options.autoplay = true;
    options.seed = 7;
    auto engine = makeGame(options);

    std::vector<RoundResult> results;
    int balance = 0;
    const int done = playRounds(*engine, 5, [&](const RoundResult& r) { results.push_back(r); });
    ASSERT_EQ(done, 5);
    for (const RoundResult& r : results) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        EXPECT_TRUE(r.completed);
        EXPECT_EQ(r.winBonus, r.place == 1 && r.level < 30 ? 500 : 0);
        EXPECT_GE(r.pickups, 0);
        EXPECT_GT(r.score, 0);
        balance += -r.spent + r.pickups + r.winBonus + r.score * (r.doubled ? 2 : 1);
        EXPECT_EQ(r.coins, balance);
    }
    EXPECT_EQ(engine->prefs().getInt(keys::coins), balance);
    EXPECT_EQ(results.front().level, 1);  // a fresh install starts at the first level
    for (const LogLine& l : engine->log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    engine.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl
