// The player's vehicle: the finish decides win or lose from the place the
// finish line has just stored, coins pay one each, and the outcome flag
// starts every race at 0.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "race/FinishLine_Ostrel.h"
#include "race/Player.h"
#include "race/RaceGuard.h"

namespace dl {
namespace {

// Puts a Player component on a small hand-built scene and sends it into the finish or a coin, or
// calls Win and Lose directly. The stored place is read at the finish contact and picks the
// banner; two seconds later the level, the coins and the outcome flag are settled and "Ending" is
// loaded. loadRace() has to come before enter(), because it creates the objects that the fixture's
// pointers refer to. Every further call replaces them, so a pointer copied earlier must not be
// kept across loads.
class PlayerTest : public ::testing::Test {
protected:
    test::Bench bench;
    Player* player = nullptr;
    GameObject* finish = nullptr;
    GameObject* coin = nullptr;

    void SetUp() override {
        // Win and Lose both load "Ending", so the name has to be registered. An empty scene will
        // do, since the tests look only at its name.
        bench.engine->registerScene("Ending", [](Scene&) {});
    }
    // Without the finish line component, the contact leaves the place as the test stored it, so a
    // test can choose any place. With it, the contact itself stores one.
    void loadRace(bool withFinishLine = false) {
        bench.load("Race", [&](Scene& s) {
            finish = s.createObject("FinishLine");
            finish->setTag("Finish");
            if (withFinishLine) finish->addComponent<FinishLine_Ostrel>();
            coin = s.createObject("Coin");
            coin->setTag("coin");
            GameObject* car = s.createObject("PlayerQuad");
            car->setTag("Player");
            player = car->addComponent<Player>();
            player->vehicleCamera = s.createObject("Camera")->addComponent<VehicleCamera>();
            player->CoinAud = s.createObject("CoinAud")->addComponent<AudioSource>();
            player->WinTxt = s.createObject("WinTxt");
            player->FailTxt = s.createObject("FailTxt");
            // Both banners start switched off, so one found active was switched on by the finish.
            player->WinTxt->setActive(false);
            player->FailTxt->setActive(false);
        });
    }
    void enter(GameObject& trigger) { bench.engine->deliverTrigger(player->gameObject(), trigger, true); }
    std::string scene() { return bench.engine->scene()->name(); }
};

TEST_F(PlayerTest, TheFinishShowsTheBannerAtOnceAndSettlesTwoSecondsLater) {
    struct Case {
        int place;
        bool won;
    };
    // Place 1 alone wins. A 0, as when no place was stored, counts as a loss and not as being
    // ahead of first.
    const Case cases[] = {{1, true}, {2, false}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        bench.prefs().setInt(keys::LevelNumber, 5);
        bench.prefs().setInt(keys::coins, 10);
        loadRace();
        bench.prefs().setInt(keys::PlayerPosition, c.place);
        enter(*finish);
        EXPECT_EQ(player->WinTxt->activeSelf(), c.won);
        EXPECT_EQ(player->FailTxt->activeSelf(), !c.won);
        EXPECT_FALSE(player->vehicleCamera->enabled());

        // The banner is already up, but coins and scene have to stay unchanged until two seconds
        // have passed. A win then takes level 5 to 6 and 10 coins to 510.
        bench.seconds(1.9);
        EXPECT_EQ(scene(), "Race");
        EXPECT_EQ(bench.prefs().getInt(keys::coins), 10);
        bench.seconds(0.2);
        EXPECT_EQ(scene(), "Ending");
        EXPECT_EQ(bench.outcome().winlose, c.won ? 1 : 0);
        EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), c.won ? 6 : 5);
        EXPECT_EQ(bench.prefs().getInt(keys::coins), c.won ? 510 : 10);
    }
}

TEST_F(PlayerTest, TheFinishIsHandledOnce) {
    loadRace();
    bench.prefs().setInt(keys::PlayerPosition, 2);
    enter(*finish);
    // Taken after the first contact, this count already includes its delayed ending; the second
    // contact must not add to it.
    const std::size_t scheduled = bench.engine->scene()->pendingInvokes();
    bench.prefs().setInt(keys::PlayerPosition, 1);  // a later crossing must not turn it into a win
    bench.seconds(1.0);
    enter(*finish);
    EXPECT_TRUE(player->Ads);
    EXPECT_EQ(bench.engine->scene()->pendingInvokes(), scheduled);
    EXPECT_FALSE(player->WinTxt->activeSelf());
    // This makes 2.1 s since the first contact but only 1.1 s since the second, so "Ending" also
    // shows that the second did not restart the delay.
    bench.seconds(1.1);
    EXPECT_EQ(scene(), "Ending");
    EXPECT_EQ(bench.outcome().winlose, 0);
}

// The clock decided first: the finish still freezes the camera, as every
// finish contact does, but shows no banner, schedules nothing and pays nothing.
TEST_F(PlayerTest, AFinishAfterTheClockDecidedFreezesTheCameraAndSettlesNothing) {
    bench.prefs().setInt(keys::LevelNumber, 5);
    bench.prefs().setInt(keys::coins, 10);
    loadRace();
    ASSERT_TRUE(RaceGuard::claim(*bench.engine->scene()));  // the clock's decision
    const std::size_t scheduled = bench.engine->scene()->pendingInvokes();
    bench.prefs().setInt(keys::PlayerPosition, 1);
    ASSERT_TRUE(player->vehicleCamera->enabled());
    enter(*finish);
    EXPECT_FALSE(player->vehicleCamera->enabled());
    EXPECT_TRUE(player->Ads);
    EXPECT_FALSE(player->WinTxt->activeSelf());
    EXPECT_FALSE(player->FailTxt->activeSelf());
    EXPECT_EQ(bench.engine->scene()->pendingInvokes(), scheduled);
    // The wait is longer than the two-second delay, so an ending queued by this contact would have
    // changed the scene by now.
    bench.seconds(2.5);
    EXPECT_EQ(scene(), "Race");
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), 5);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 10);
}

TEST_F(PlayerTest, TheDecisionSeesThePlaceTheFinishLineStoresForTheSameContact) {
    bench.prefs().setInt(keys::PlayerPosition, 3);  // left by an earlier race
    loadRace(true);
    // One contact reaches both the finish line and the player. The line has to store place 1
    // before the player reads it, or the old 3 would bring up the fail banner.
    enter(*finish);
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), 1);
    EXPECT_TRUE(player->WinTxt->activeSelf());
    EXPECT_FALSE(player->FailTxt->activeSelf());
}

TEST_F(PlayerTest, WinAdvancesTheLevelAndPaysOnlyBelowThirty) {
    struct Case {
        int level, levelAfter, coinsAfter;
    };
    // The edge lies between 29 and 30: a win at 29 still pays 500 and moves on to 30, while one at
    // 30 changes neither level nor coins. The outcome is a win in every case.
    const Case cases[] = {{0, 1, 600}, {1, 2, 600}, {29, 30, 600}, {30, 30, 100}, {45, 45, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        loadRace();
        bench.prefs().setInt(keys::LevelNumber, c.level);
        bench.prefs().setInt(keys::coins, 100);
        player->Win();
        EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), c.levelAfter);
        EXPECT_EQ(bench.prefs().getInt(keys::coins), c.coinsAfter);
        EXPECT_EQ(bench.outcome().winlose, 1);
        bench.frames(1);
        EXPECT_EQ(scene(), "Ending");
    }
}

TEST_F(PlayerTest, LoseChangesNoProgress) {
    loadRace();
    bench.prefs().setInt(keys::LevelNumber, 12);
    bench.prefs().setInt(keys::coins, 100);
    // Set after the load, which clears the flag itself, so the 0 checked below can only come from
    // Lose().
    bench.outcome().winlose = 1;
    player->Lose();
    bench.frames(1);
    EXPECT_EQ(scene(), "Ending");
    EXPECT_EQ(bench.outcome().winlose, 0);
    EXPECT_EQ(bench.prefs().getInt(keys::LevelNumber), 12);
    EXPECT_EQ(bench.prefs().getInt(keys::coins), 100);
}

TEST_F(PlayerTest, ACoinPaysOneVanishesAndSoundsOnlyWhenSoundIsOn) {
    // A stored 0 means sound is on, and any other value silences it, as the 7 shows. The coin is
    // paid either way.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {7, false}};
    for (auto [sound, plays] : cases) {
        SCOPED_TRACE(sound);
        bench.prefs().setInt(keys::Sound, sound);
        bench.prefs().setInt(keys::coins, 20);
        loadRace();
        enter(*coin);
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(bench.prefs().getInt(keys::coins), 21);
        EXPECT_EQ(player->CoinAud->plays, plays ? 1 : 0);
        // A coin must not count as the end of the race, or the later finish would be ignored.
        EXPECT_FALSE(player->Ads);
    }
}

TEST_F(PlayerTest, EveryRaceStartsWithTheOutcomeCleared) {
    bench.outcome().winlose = 1;
    loadRace();
    EXPECT_EQ(bench.outcome().winlose, 0);

    // A vehicle switched on later (the spawn point) clears it then.
    bench.load("Race2", [&](Scene& s) {
        GameObject* car = s.createObject("PlayerQuad");
        // The object is switched off before the component is added, so the component does not
        // start, and the flag is not cleared, until the vehicle is activated.
        car->setActive(false);
        player = car->addComponent<Player>();
    });
    bench.outcome().winlose = 1;
    // A frame passes with the vehicle still off and the flag stays at 1, so it is the activation
    // that clears it, not the load or the passing of time.
    bench.frames(1);
    EXPECT_EQ(bench.outcome().winlose, 1);
    player->gameObject().setActive(true);
    EXPECT_EQ(bench.outcome().winlose, 0);
}

}  // namespace
}  // namespace dl
