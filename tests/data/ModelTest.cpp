// The wallet, progress and garage over the store: a spend takes the price
// and grants what it buys together or not at all, coin arithmetic stops at
// the ends of the 32-bit range, and every value lands on the key and type
// the players' files have always had.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Fixture.h"
#include "data/Coins.h"
#include "data/Model.h"

namespace dl {
namespace {

struct SpendCase {
    const char* name;
    std::int32_t balance, price;
    bool paid;
    std::int32_t after;
};
void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const SpendCase kSpendCases[] = {
    {"enough",                 30000,     25000,  true,  5000},
    {"exactly enough",         25000,     25000,  true,  0},
    {"one short",              24999,     25000,  false, 24999},
    {"nothing to spend",       0,         2500,   false, 0},
    {"a negative balance",     -10,       0,      false, -10},
    {"free on a full wallet",  kInt32Max, 0,      true,  kInt32Max},
    {"a refund stops at the top", kInt32Max - 5, -100, true, kInt32Max},
    {"the lowest balance pays nothing", kInt32Min, 1, false, kInt32Min},
};
// clang-format on

class Spend : public ::testing::TestWithParam<SpendCase> {};

TEST_P(Spend, PaysAndGrantsTogetherOrChangesNothing) {
    const SpendCase& c = GetParam();
    auto store = PreferenceStore::inMemory();
    Model m(*store);
    store->setInt("coins", c.balance);
    EXPECT_EQ(m.wallet.spend(c.price, m.garage.owning(3)), c.paid);
    EXPECT_EQ(m.wallet.balance(), c.after);
    EXPECT_EQ(m.garage.owns(3), c.paid);
    EXPECT_EQ(store->typeOf("quad4").has_value(), c.paid);  // a refusal writes no key at all
    EXPECT_EQ(store->typeOf("coins"), PrefType::Int);
}

INSTANTIATE_TEST_SUITE_P(Wallet, Spend, ::testing::ValuesIn(kSpendCases));

TEST(Wallet, EarningStopsAtTheEndsOfTheRange) {
    struct Case {
        std::int32_t balance, amount, after;
    };
    for (const Case c : {Case{0, 1, 1}, Case{100, 500, 600}, Case{kInt32Max - 1, 500, kInt32Max},
                         Case{kInt32Max, kInt32Max, kInt32Max}, Case{kInt32Min, -1, kInt32Min}}) {
        SCOPED_TRACE(c.balance);
        auto store = PreferenceStore::inMemory();
        Model m(*store);
        store->setInt("coins", c.balance);
        EXPECT_EQ(m.wallet.earn(c.amount), c.after);
        EXPECT_EQ(store->getInt("coins"), c.after);
    }
}

// Both skips and a win are two values written as one.
TEST(Progress, SkipsAndAWinWriteTheNextLevelWithTheCoins) {
    struct Case {
        const char* name;
        std::int32_t lock;
        std::int32_t lockAfter;
    };
    for (const Case c : {Case{"nothing open yet", 0, 2}, Case{"level 1 open", 1, 2}, Case{"level 7 open", 7, 8}}) {
        SCOPED_TRACE(c.name);
        auto store = PreferenceStore::inMemory();
        Model m(*store);
        store->setInt("coins", 3000);
        store->setInt("LockNumber", c.lock);
        EXPECT_TRUE(m.wallet.spend(2500, m.progress.unlockingNext()));
        EXPECT_EQ(m.progress.unlocked(), c.lockAfter);
        EXPECT_EQ(m.wallet.balance(), 500);
    }
    auto store = PreferenceStore::inMemory();
    Model m(*store);
    m.progress.setLevel(4);
    m.wallet.earn(500, m.progress.advancingLevel());
    EXPECT_EQ(store->getInt("LevelNumber"), 5);
    EXPECT_EQ(store->getInt("coins"), 500);
}

TEST(Model, ValuesLandOnTheKeysAndTypesPlayersFilesHave) {
    auto store = PreferenceStore::inMemory();
    Model m(*store);
    m.progress.setUnlocked(9);
    m.progress.setMenuStarts(2);
    m.progress.setRaced(true);
    m.garage.give(4);
    m.garage.select(2);
    m.settings.setSoundMuted(true);
    m.settings.setMusicOn(true);
    m.settings.setQuality(3);
    m.settings.setControls(1);
    m.settings.setPlayerName("Vale");
    m.rating.setStars(4);
    m.rating.setReview("Fast");
    for (const auto& [key, value] : {std::pair{"LockNumber", 9},
                                     {"onlyone", 2},
                                     {"gameplaystart", 1},
                                     {"quad5", 1},
                                     {"player", 2},
                                     {"Sound", 1},
                                     {"Music", 1},
                                     {"Quality", 3},
                                     {"controlN", 1}}) {
        EXPECT_EQ(store->typeOf(key), PrefType::Int) << key;
        EXPECT_EQ(store->getInt(key), value) << key;
    }
    EXPECT_EQ(store->getString("playername"), "Vale");
    EXPECT_EQ(store->getString("info"), "Fast");
    // The starter is owned without a mark; a bike outside the garage never is.
    EXPECT_TRUE(m.garage.owns(0));
    EXPECT_FALSE(m.garage.owns(1));
    EXPECT_FALSE(m.garage.owns(5));
    EXPECT_TRUE(m.garage.owning(0).empty());
    EXPECT_TRUE(m.garage.owning(-1).empty());
    // A value written past the model (the driver's `pref`) reads back through it.
    store->setInt("coins", 42);
    EXPECT_EQ(m.wallet.balance(), 42);
}

TEST(Model, IsOnePerEngineOverItsStore) {
    test::Bench a, b;
    Model& ma = Model::of(*a.engine);
    EXPECT_EQ(&ma, &Model::of(*a.engine));
    EXPECT_NE(&ma, &Model::of(*b.engine));
    ma.wallet.earn(7);
    EXPECT_EQ(a.prefs().getInt("coins"), 7);
    EXPECT_EQ(b.prefs().getInt("coins"), 0);
}

}  // namespace
}  // namespace dl
