// Every level, raced headless with the autopilot, ends the way its mode
// says, stores places and times for the racers that crossed (a race the
// clock ends, the player's live place then), and logs no error; and the
// same seed gives the same race.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "app/Game.h"
#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "race/Pause.h"
#include "race/Player.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

struct Outcome {
    bool byClock = false;   // the race controller's clock ended it
    bool atFinish = false;  // the player's finish contact ended it
    double endedAt = 0.0;   // game seconds from load to the decision
    std::string endedIn;
    int winlose = -1;
    std::vector<std::pair<int, float>> results;  // place and time, player then AI1..AI4
};

Outcome race(int level, std::uint64_t seed = 1) {
    test::Bench bench;
    bench.engine->setSeed(seed);
    installGamePhysics(*bench.engine);
    registerGameScenes(*bench.engine);
    bench.engine->onSceneLoaded([](Scene& s) {
        if (s.name() == "Race") setAutopilot(s, true);
    });
    bench.prefs().setInt(keys::LevelNumber, level);
    bench.engine->loadSceneNow("Race");
    Outcome out;
    for (int frame = 0; frame < 60 * 400 && bench.engine->scene()->name() == "Race"; ++frame) {
        Scene& s = *bench.engine->scene();
        if (!out.byClock && !out.atFinish) {
            out.byClock = s.findObjectOfType<Pause>()->Ads;
            Player* p = s.findObjectOfType<Player>();
            out.atFinish = p && p->Ads;
            out.endedAt = bench.engine->time().sceneTime;
        }
        bench.engine->frame(1.f / 60.f);
    }
    out.endedIn = bench.engine->scene()->name();
    out.winlose = bench.outcome().winlose;
    PreferenceStore& p = bench.prefs();
    out.results = {{p.getInt(keys::PlayerPosition), p.getFloat(keys::playertime)},
                   {p.getInt(keys::A1Position), p.getFloat(keys::a1)},
                   {p.getInt(keys::A2Position), p.getFloat(keys::a2)},
                   {p.getInt(keys::A3Position), p.getFloat(keys::a3)},
                   {p.getInt(keys::A4Position), p.getFloat(keys::a4)}};
    for (const LogLine& l : bench.engine->log().lines())
        EXPECT_NE(l.level, LogLevel::Error) << "level " << level << ": " << l.text;
    return out;
}

TEST(AllLevels, EveryLevelEndsAsItsModeSays) {
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const RaceMode mode = *levelMode(level);
        const Outcome o = race(level);
        EXPECT_EQ(o.endedIn, "Ending");
        switch (mode) {
            case RaceMode::Classic:
            case RaceMode::OneVsOne:
                EXPECT_TRUE(o.atFinish);
                EXPECT_FALSE(o.byClock);
                break;
            case RaceMode::TimeTrial:
                EXPECT_TRUE(o.atFinish || o.byClock);
                break;
            case RaceMode::Elimination:
                EXPECT_TRUE(o.byClock);
                EXPECT_NEAR(o.endedAt, 90.0, 0.1);
                break;
        }
        // The clock stores the live place of a racer in the field; first place wins.
        if (o.byClock && countsDown(mode)) {
            const int place = o.results[0].first;
            EXPECT_GE(place, 1);
            EXPECT_LE(place, 5);
            EXPECT_EQ(o.winlose, place == 1 ? 1 : 0);
        }
        // Whoever crossed the finish has a place and a time; the places given are 1, 2, 3...
        std::vector<int> places;
        for (auto [place, time] : o.results)
            if (time > 0.f) {
                EXPECT_GT(place, 0);
                places.push_back(place);
            }
        std::sort(places.begin(), places.end());
        for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i) + 1);
        if (mode != RaceMode::Elimination) {
            EXPECT_GT(o.results[0].second, 0.f);  // the player finished
        }
    }
}

TEST(AllLevels, TheSameSeedGivesTheSameRace) {
    const Outcome a = race(1, 7), b = race(1, 7);
    EXPECT_EQ(a.results, b.results);
    EXPECT_EQ(a.endedAt, b.endedAt);
}

}  // namespace
}  // namespace dl
