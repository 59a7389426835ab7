// The race screen's gauges on the real "Race" scene, raced headless on the
// autopilot: the speedometer reads the player's bike, the progress read-out
// its waypoints, the track map's dots follow the racers, and the racers'
// rows list only those in the race, and the coins read-out the balance.

#include <gtest/gtest.h>

#include <cmath>

#include "Fixture.h"
#include "app/Game.h"
#include "data/Keys.h"
#include "opponents/Ostrel_AI.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"
#include "race/Player.h"
#include "race/RaceGauges.h"
#include "race/TrackMap.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

class RaceHudTest : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override {
        installGamePhysics(*bench.engine);
        registerGameScenes(*bench.engine);
        bench.engine->onSceneLoaded([](Scene& s) {
            if (s.name() == "Race") setAutopilot(s, true);
        });
    }
    Scene& race(int level) {
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.engine->loadSceneNow("Race");
        return *bench.engine->scene();
    }
    Scene& scene() { return *bench.engine->scene(); }
    GameObject& player() { return *scene().findWithTag("Player"); }
    Text& text(const char* name) { return *scene().findByName(name)->getComponent<Text>(); }
    TrackMap& map() { return *scene().findByName("Minimap")->getComponent<TrackMap>(); }
};

TEST_F(RaceHudTest, TheSpeedometerShowsTheBikesWholeKmh) {
    race(1);
    const auto& bike = *player().getComponent<VehicleController>();
    const Image& bar = *scene().findByName("SpeedBarFill")->getComponent<Image>();
    bench.seconds(2.0);
    EXPECT_EQ(text("Speedometer").text, "0") << "held on the grid";
    float fastest = 0.f;
    for (double at : {5.0, 6.5, 9.0, 14.0, 20.0}) {
        bench.seconds(at - bench.engine->time().sceneTime);
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        const float speed = bike.speed();
        fastest = std::max(fastest, speed);
        EXPECT_EQ(text("Speedometer").text, std::to_string(std::lround(std::abs(speed) * 3.6f)));
        EXPECT_NEAR(bar.fillAmount, std::min(1.f, std::abs(speed) / bike.tuning.topSpeed), 1e-4f);
    }
    EXPECT_GT(fastest * 3.6f, 40.f) << "the autopilot got going";
    // Backwards reads as a speed too.
    for (auto [metresPerSecond, kmh] : {std::pair{-10.f, 36}, {0.138f, 0}, {0.14f, 1}, {27.78f, 100}})
        EXPECT_EQ(RaceGauges::wholeKmh(metresPerSecond), kmh) << metresPerSecond;
}

// The nitro bar fills with the reserve and dims while too low to fire; a
// bike without nitro shows an empty bar.
TEST_F(RaceHudTest, TheNitroGaugeShowsTheReserve) {
    race(1);
    auto& bike = *player().getComponent<VehicleController>();
    const Image& fill = *scene().findByName("NitroFill")->getComponent<Image>();
    bench.seconds(0.5);
    const struct {
        float reserve;
        bool fitted;
        float fillAmount;
        Vec4 colour;
    } cases[] = {
        {100.f, true, 1.f, gauges::kNitroReady},
        {40.f, true, 0.4f, gauges::kNitroReady},
        {4.f, true, 0.04f, gauges::kNitroLow},
        {80.f, false, 0.f, gauges::kNitroLow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reserve);
        bike.nitroReserve = c.reserve;
        bike.useNitro = c.fitted;
        bench.engine->frame(0.f);
        EXPECT_NEAR(fill.fillAmount, c.fillAmount, 1e-4f);
        EXPECT_EQ(fill.color, c.colour);
    }
}

TEST_F(RaceHudTest, ProgressCountsTheLapFromTheWaypoints) {
    const struct {
        int level;
        const char* mode;
        const char* lap;  // as shown on the grid
    } cases[] = {{1, "Classic", "Lap 1/1"}, {3, "One vs One", "Lap 1/1"}, {7, "Elimination", "Lap 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        race(c.level);
        bench.frames(2);
        EXPECT_EQ(text("LapTxt").text, c.lap);
        auto& tracker = *player().getComponent<Ostrel_AI>();
        const auto count = static_cast<int>(tracker.waypointsContainer->waypoints.size());
        const Image& fill = *scene().findByName("ProgressFill")->getComponent<Image>();
        tracker.totalWaypointPassed = count / 2;
        bench.frames(1);
        EXPECT_NEAR(fill.fillAmount, 0.5f, 1.f / static_cast<float>(count));
        tracker.totalWaypointPassed = count + 3;  // the pass radius reaches past the finish line
        tracker.lap = 1;
        bench.frames(1);
        if (std::string(c.lap) == "Lap 1/1") {
            EXPECT_EQ(fill.fillAmount, 1.f);
            EXPECT_EQ(text("LapTxt").text, "Lap 1/1");
        } else {
            EXPECT_LT(fill.fillAmount, 0.5f) << "a new lap starts empty";
            EXPECT_EQ(text("LapTxt").text, "Lap 2");
        }
    }
}

// The outline is the level's racing line, filling the map; each dot sits
// where its racer is, the player's drawn last, and only racers in the race have one.
TEST_F(RaceHudTest, TheMapsDotsFollowTheRacers) {
    const struct {
        int level;
        std::size_t racers;
    } cases[] = {{1, 5}, {3, 2}, {13, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        race(c.level);
        bench.seconds(12.0);
        TrackMap& m = map();
        const auto* line = scene().findObjectOfType<WaypointContainer>();
        ASSERT_EQ(m.outline.size(), line->waypoints.size());
        Vec2 lo{1.f}, hi{0.f};
        for (Vec2 p : m.outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 0.8f) << "the outline fills the map";
        EXPECT_GE(std::min(lo.x, lo.y), 0.f);
        EXPECT_LE(std::max(hi.x, hi.y), 1.f);

        ASSERT_EQ(m.dots.size(), c.racers);
        EXPECT_TRUE(m.dots.back().player);
        const Vec2 you = m.toMap(player().transform().position());
        EXPECT_NEAR(m.dots.back().at.x, you.x, 1e-5f);
        EXPECT_NEAR(m.dots.back().at.y, you.y, 1e-5f);
        // Far from the grid by now: the player's dot has left its start.
        EXPECT_GT(glm::distance(m.dots.back().at, m.outline[0]), 0.05f);

        // A rival put on a waypoint shows on that point of the outline.
        GameObject* rival = scene().findWithTag("AI1");
        const std::size_t k = line->waypoints.size() / 3;
        rival->transform().setPosition(line->waypoints[k]->transform().position());
        bench.frames(1);
        const auto dot = std::find_if(m.dots.begin(), m.dots.end(), [&](const TrackMap::Dot& d) { return !d.player; });
        ASSERT_NE(dot, m.dots.end());
        EXPECT_LT(glm::distance(dot->at, m.outline[k]), 0.03f) << "moved by physics for a frame at most";
    }
}

TEST_F(RaceHudTest, TheRowsListOnlyTheRacersInTheRace) {
    const struct {
        int level;
        const char* mode;
        int rows;
    } cases[] = {{1, "Classic", 4}, {3, "One vs One", 1}, {7, "Elimination", 4}, {13, "One vs One", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        race(c.level);
        bench.frames(1);
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            for (const std::string& name : {"RivalLabel" + n, "emenyposition" + n, "RivalColour" + n})
                EXPECT_EQ(scene().findByName(name)->activeInHierarchy(), k <= c.rows) << name;
        }
        // The player's place is one of the field's from the grid on.
        if (c.rows == 1) {
            EXPECT_EQ(text("playerposition").text, "2") << "behind the rival on the grid";
        }
        bench.seconds(8.0);
        EXPECT_LE(std::stoi(text("playerposition").text), c.rows + 1);
    }
}

// The coins read-out follows the balance through the race: a coin picked up
// on the track, a payment made elsewhere, and its own text restored when
// something wrote over it.
TEST_F(RaceHudTest, TheCoinsLabelFollowsTheBalance) {
    bench.prefs().setInt(keys::coins, 40);
    race(1);
    bench.frames(1);
    EXPECT_EQ(text("CoinsTxt").text, "40");

    const std::vector<GameObject*> coins = scene().findAllWithTag("coin");
    ASSERT_GE(coins.size(), 2u) << "level 1 lays coins on the track";
    auto& rider = *player().getComponent<Player>();
    rider.onTriggerEnter(*coins[0]);
    rider.onTriggerEnter(*coins[1]);
    bench.frames(1);
    EXPECT_EQ(text("CoinsTxt").text, "42") << "two coins picked up";

    const struct {
        int balance;
        const char* overwritten;  // what something else left in the label, or null
        const char* shown;
    } cases[] = {{500, nullptr, "500"}, {0, nullptr, "0"}, {0, "7", "0"}, {12345, "", "12345"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " over " << (c.overwritten ? c.overwritten : "(none)"));
        bench.prefs().setInt(keys::coins, c.balance);
        bench.frames(1);
        if (c.overwritten) text("CoinsTxt").text = c.overwritten;
        bench.frames(1);
        EXPECT_EQ(text("CoinsTxt").text, c.shown);
    }
}

// The UI draws canvas by canvas in sorting order (a widget belongs to its
// nearest canvas): the finish banners come after every other part of the
// race screen but the loading overlay and the pause panel.
TEST_F(RaceHudTest, TheFinishBannersLieAboveTheRestOfTheRaceScreen) {
    race(1);
    auto canvasOf = [](const GameObject* o) -> const Canvas* {
        for (; o; o = o->parent())
            if (auto* c = o->getComponent<Canvas>()) return c;
        return nullptr;
    };
    auto under = [](const GameObject* o, const char* name) {
        for (; o; o = o->parent())
            if (o->name() == name) return true;
        return false;
    };
    for (const char* banner : {"WinTxt", "FailTxt"}) {
        const GameObject* label = scene().findByName(banner)->children().front();
        ASSERT_TRUE(label->getComponent<Text>()) << banner;
        const int order = canvasOf(label)->sortingOrder;
        for (const auto& o : scene().objects()) {
            if (!o->getComponent<Widget>() || under(o.get(), "WinTxt") || under(o.get(), "FailTxt")) continue;
            if (under(o.get(), "PauseSetting") || under(o.get(), "LoadingPanl") || under(o.get(), "SaveWarningCanvas"))
                continue;
            const Canvas* c = canvasOf(o.get());
            EXPECT_LT(c ? c->sortingOrder : 0, order) << o->name() << " is drawn over " << banner;
        }
    }
}

}  // namespace
}  // namespace dl
