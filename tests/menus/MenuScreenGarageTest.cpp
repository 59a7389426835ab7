// The garage side of the menu: paging through the five vehicles, buying
// them with coins (or being told how many are needed) and selecting one.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "menus/MenuScreen.h"
#include "scenes/SceneKit.h"

namespace dl {
namespace {

// Runs a MenuScreen that has only its garage parts wired and checks the selected index, the stored
// ownership, the balance and the two buttons. A test first sets the preferences, startIndex and
// models, then calls start, which loads a fresh scene, and after that pages, buys or selects
// through the returned menu. Preferences outlive a reload while the selected index does not, and
// several tests depend on that difference. The helpers read the latest menu and also check that
// the model and its panel, and the two buttons, agree with each other.
class GarageTest : public ::testing::Test {
protected:
    test::Bench bench;
    MenuScreen* menu = nullptr;
    // Copied into the menu while the scene is being built, so changing it after start has no
    // effect until the next start.
    int startIndex = 0;
    std::size_t models = 5;  // how many models and panels the scene holds

    // A value of 2 makes this a later start, so neither the first-run walkthrough nor the stored
    // quality plays a part in these tests.
    void SetUp() override { bench.prefs().setInt(keys::onlyone, 2); }
    MenuScreen& start() {
        bench.load("Menu", [this](Scene& s) {
            menu = kit::object(s, "MenuController")->addComponent<MenuScreen>();
            menu->selectedIndex = startIndex;
            menu->CoinsTxt = kit::text(s, "CoinsTxt", nullptr, {}, "-");
            menu->SelectBtn = kit::object(s, "SelectBtn");
            menu->BuyBtn = kit::object(s, "BuyBtn");
            // Stays "-" as long as the menu writes no price, which is how an owned vehicle is told
            // from one for sale.
            menu->BuyPrice = kit::text(s, "BuyPrice", nullptr, {}, "-");
            for (std::size_t i = 0; i < models; ++i) {
                // A model and its panel belong together by index, so both lists must grow in step.
                menu->Quads.push_back(kit::object(s, "Quad"));
                menu->QuadSpecs.push_back(kit::object(s, "QuadSpec"));
            }
        });
        return *menu;
    }
    // Which model is on show, checking its panel matches; -1 for none.
    int shown() {
        // The index alone would hide a second visible model, so the count is kept as well and -1
        // also stands for several on show.
        int on = -1, count = 0;
        for (std::size_t i = 0; i < menu->Quads.size(); ++i) {
            EXPECT_EQ(menu->Quads[i]->activeSelf(), menu->QuadSpecs[i]->activeSelf()) << i;
            if (menu->Quads[i]->activeSelf()) on = static_cast<int>(i), ++count;
        }
        return count == 1 ? on : -1;
    }
    bool selectOffered() {
        // Exactly one of the two buttons may be on, so a false result also means that the buy
        // button is offered.
        EXPECT_NE(menu->SelectBtn->activeSelf(), menu->BuyBtn->activeSelf());
        return menu->SelectBtn->activeSelf();
    }
};

TEST_F(GarageTest, PagingWrapsBothWaysAndShowsOneModelWithItsPanel) {
    MenuScreen& m = start();
    EXPECT_EQ(shown(), 0);
    // Five steps from 0 visit each vehicle and come back over the end, from 4 to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        m.NextQuad();
        EXPECT_EQ(m.selectedIndex, expected);
        EXPECT_EQ(shown(), expected);
    }
    // Continues from the 0 that the first loop ended on, so the first step back wraps to 4.
    for (int expected : {4, 3, 2, 1, 0}) {
        m.PreviousQuad();
        EXPECT_EQ(m.selectedIndex, expected);
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(GarageTest, EachVehicleOffersSelectWhenOwnedAndItsPriceOtherwise) {
    struct Case {
        int index;
        const char* ownedKey;  // nullptr: vehicle 0
        const char* priceText;
    };
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, "quad2", "Buy in 25,000 coins"},
        {2, "quad3", "Buy in 50,000 coins"},
        {3, "quad4", "Buy in 75,000 coins"},
        {4, "quad5", "Buy in 100,000 coins"},
    };
    for (const Case& c : cases) {
        // Any value but 0 counts as owned, so 7 must act like 1.
        for (int owned : {0, 1, 7}) {
            SCOPED_TRACE(::testing::Message() << "vehicle " << c.index << " owned " << owned);
            // Vehicle 0 has no ownership key and is offered for selection whatever the value of
            // owned.
            if (c.ownedKey) bench.prefs().setInt(c.ownedKey, owned);
            startIndex = c.index;
            MenuScreen& m = start();
            EXPECT_EQ(shown(), c.index);
            EXPECT_EQ(selectOffered(), !c.ownedKey || owned != 0);
            // For an owned vehicle the price label is not touched and keeps the scene's marker.
            EXPECT_EQ(m.BuyPrice->text, c.ownedKey && owned == 0 ? c.priceText : "-");
        }
    }
}

TEST_F(GarageTest, BuyingTakesThePriceWhenTheBalanceCoversItAndRefusesOneCoinShort) {
    struct Case {
        int index;
        int coins;
        const char* key;
        bool bought;
        int coinsAfter;
        const char* priceText;  // the buy button's text afterwards
    };
    // Each vehicle is tried one coin short and then with enough: 80000 less 75000 leaves 5000. The
    // last row starts from the largest int, where 2147483647 less 100000 must give 2147383647
    // without overflow. After a purchase the label keeps the plain price, because only a refusal
    // rewrites it.
    const Case cases[] = {
        {1, 24999, "quad2", false, 24999, "Not Enough Coins! Buy in 25,000 coins"},
        {1, 25000, "quad2", true, 0, "Buy in 25,000 coins"},
        {2, 49999, "quad3", false, 49999, "Not Enough Coins! Buy in 50,000 coins"},
        {2, 50000, "quad3", true, 0, "Buy in 50,000 coins"},
        {3, 74999, "quad4", false, 74999, "Not Enough Coins! Buy in 75,000 coins"},
        {3, 80000, "quad4", true, 5000, "Buy in 75,000 coins"},
        {4, 99999, "quad5", false, 99999, "Not Enough Coins! Buy in 100,000 coins"},
        {4, 2147483647, "quad5", true, 2147383647, "Buy in 100,000 coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vehicle " << c.index << " with " << c.coins);
        // Ownership stays in the preferences between rows, so it is cleared before each attempt.
        bench.prefs().setInt(c.key, 0);
        bench.prefs().setInt(keys::coins, c.coins);
        startIndex = c.index;
        MenuScreen& m = start();
        m.QuadPurchaser();
        EXPECT_EQ(bench.prefs().getInt(keys::coins), c.coinsAfter);
        EXPECT_EQ(bench.prefs().getInt(c.key), c.bought ? 1 : 0);
        // A purchase swaps the buy button for the select button at once, without a reload.
        EXPECT_EQ(selectOffered(), c.bought);
        EXPECT_EQ(m.BuyPrice->text, c.priceText);
        EXPECT_EQ(m.CoinsTxt->text, std::to_string(c.coinsAfter));
    }
}

// The refusal text belongs to one attempt: paging writes the next vehicle's plain price over it.
TEST_F(GarageTest, PagingAfterARefusalShowsTheNextVehiclesPrice) {
    bench.prefs().setInt(keys::coins, 10);
    startIndex = 2;
    MenuScreen& m = start();
    m.QuadPurchaser();
    ASSERT_EQ(m.BuyPrice->text, "Not Enough Coins! Buy in 50,000 coins");
    m.NextQuad();
    EXPECT_EQ(m.BuyPrice->text, "Buy in 75,000 coins");
    EXPECT_FALSE(selectOffered());
}

TEST_F(GarageTest, TheFreeVehicleBuysNothingAndOnlyRefreshesTheBalance) {
    bench.prefs().setInt(keys::coins, 300000);
    // Starts on vehicle 0, which has no price, so the full balance must survive the press.
    MenuScreen& m = start();
    m.QuadPurchaser();
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 300000);
    EXPECT_EQ(m.CoinsTxt->text, "300000");
    EXPECT_TRUE(selectOffered());
}

TEST_F(GarageTest, SelectingStoresTheVehicleAndTheMenuStartsAgainAtTheScenesVehicle) {
    MenuScreen& m = start();
    // Three steps from 0 reach vehicle 3, the number that is stored.
    for (int i = 0; i < 3; ++i) m.NextQuad();
    m.SelectBrn();
    EXPECT_EQ(bench.prefs().getInt(keys::player), 3);
    // Reloading replaces the menu, so m is not used from here on. The new menu takes its index
    // from the scene, not from the stored vehicle.
    EXPECT_EQ(start().selectedIndex, 0);
    EXPECT_EQ(shown(), 0);
    // Starting at vehicle 0 must not overwrite the stored choice; only selecting does that.
    EXPECT_EQ(bench.prefs().getInt(keys::player), 3);
}

TEST_F(GarageTest, AStoredVehicleOutsideTheGarageDoesNotReachTheMenu) {
    bench.prefs().setInt(keys::player, 9);
    MenuScreen& m = start();
    EXPECT_EQ(m.selectedIndex, 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(selectOffered());
}

TEST_F(GarageTest, ASceneIndexOutsideTheGarageIsLeftAloneAndNothingIsStoredOrBought) {
    bench.prefs().setInt(keys::coins, 500000);
    bench.prefs().setInt(keys::player, 2);
    // The values next to the valid range 0 to 4 on either side, and one well beyond it.
    for (int index : {-1, 5, 9}) {
        SCOPED_TRACE(index);
        startIndex = index;
        MenuScreen& m = start();
        // Paging does not pull a bad index back into range: adding one to -1 would give 0, yet the
        // index has to stay at -1.
        m.NextQuad();
        m.PreviousQuad();
        m.QuadPurchaser();
        m.SelectBrn();
        EXPECT_EQ(m.selectedIndex, index);
        EXPECT_EQ(bench.prefs().getInt(keys::player), 2);
        EXPECT_EQ(bench.prefs().getInt(keys::coins), 500000);
        EXPECT_EQ(m.CoinsTxt->text, "500000");
        EXPECT_EQ(m.BuyPrice->text, "-");
        // With no valid index no model is hidden, so all five are on and the helper reports
        // several.
        EXPECT_EQ(shown(), -1);  // all five as the scene made them
    }
}

TEST_F(GarageTest, ASceneWithFewerModelsShowsWhatItHas) {
    // Vehicle 4 exists in the garage but has no model in this scene, so none can be shown alone.
    models = 3;
    startIndex = 4;
    MenuScreen& m = start();
    EXPECT_EQ(shown(), -1);
    // Wrapping follows the five vehicles and not the three models, so the step from 4 lands on 0,
    // which has a model.
    m.NextQuad();
    EXPECT_EQ(shown(), 0);
}

}  // namespace
}  // namespace dl
