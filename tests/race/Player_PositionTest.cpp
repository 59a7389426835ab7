// The live ranking: every frame the field is ordered by finishing order,
// then waypoints passed, then the opponents left out of the race; a tie
// keeps the order shown the frame before. The places are always 1 to N of
// the racing vehicles, each once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Fixture.h"
#include "race/FinishLine_Ostrel.h"
#include "race/Player_Position.h"

namespace dl {
namespace {

using Places = std::array<int, 5>;  // player, opponents 1 to 4
using Counts = std::array<int, 5>;
const char* const kTags[] = {"Player", "AI1", "AI2", "AI3", "AI4"};

struct Field {
    Places start;
    Counts counts;
    std::vector<int> out{};       // slots the level leaves switched off
    std::vector<int> finished{};  // slots through the finish, in order
};

class PlayerPositionTest : public ::testing::Test {
protected:
    test::Bench bench;
    Player_Position* ranking = nullptr;
    FinishLine_Ostrel* line = nullptr;
    std::array<Ostrel_AI*, 5> trackers{};
    std::array<GameObject*, 5> cars{};

    // Trackers on vehicles without a controller: their counts stay as set here.
    void build(const Field& f) {
        bench.load("Race", [&](Scene& s) {
            GameObject* finish = s.createObject("FinishLine");
            line = finish->addComponent<FinishLine_Ostrel>();
            for (std::size_t k = 0; k < 5; ++k) {
                cars[k] = s.createObject(std::string("Car") + kTags[k]);
                cars[k]->setTag(kTags[k]);
                if (std::count(f.out.begin(), f.out.end(), static_cast<int>(k))) cars[k]->setActive(false);
                trackers[k] = cars[k]->addComponent<Ostrel_AI>();
                trackers[k]->totalWaypointPassed = f.counts[k];
            }
            ranking = s.createObject("Ranking")->addComponent<Player_Position>();
            std::tie(ranking->player1, ranking->car1, ranking->car2, ranking->car3, ranking->car4) =
                std::tie(trackers[0], trackers[1], trackers[2], trackers[3], trackers[4]);
            std::tie(ranking->playerpositionnumber, ranking->enemypositionnumber1, ranking->enemypositionnumber2,
                     ranking->enemypositionnumber3, ranking->enemypositionnumber4) =
                std::tie(f.start[0], f.start[1], f.start[2], f.start[3], f.start[4]);
            Text** labels[] = {&ranking->playerposition, &ranking->emenyposition1, &ranking->emenyposition2,
                               &ranking->emenyposition3, &ranking->emenyposition4};
            for (Text** l : labels) *l = s.createObject("Label")->addComponent<Text>();
        });
        for (int slot : f.finished)
            bench.engine->deliverTrigger(*cars[static_cast<std::size_t>(slot)], line->gameObject(), true);
    }
    void setCount(int k, int n) { trackers[static_cast<std::size_t>(k)]->totalWaypointPassed = n; }
    Places places() const {
        return {ranking->playerpositionnumber, ranking->enemypositionnumber1, ranking->enemypositionnumber2,
                ranking->enemypositionnumber3, ranking->enemypositionnumber4};
    }
    void expectShown(Places want) {
        EXPECT_EQ(places(), want);
        const Text* labels[] = {ranking->playerposition, ranking->emenyposition1, ranking->emenyposition2,
                                ranking->emenyposition3, ranking->emenyposition4};
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(labels[k]->text, std::to_string(want[k])) << k;
    }
    // Each place once, and the racing vehicles hold 1 to N.
    void expectPermutation(const Field& f) {
        Places sorted = places();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (Places{1, 2, 3, 4, 5}));
        const int racing = 5 - static_cast<int>(f.out.size());
        for (std::size_t k = 0; k < 5; ++k) {
            const bool out = std::count(f.out.begin(), f.out.end(), static_cast<int>(k)) > 0;
            EXPECT_TRUE(out || places()[k] <= racing) << "slot " << k << " races, shown " << places()[k];
        }
    }
};

TEST_F(PlayerPositionTest, TheFieldIsRankedAndEachPlaceShownOnce) {
    struct Case {
        const char* what;
        Field field;
        Places want;
    };
    const Case cases[] = {
        // At 70 s on level 1 the stepping rule showed the leader 2, and rival 1 as well.
        {"the leader shown 2 beside a rival shown 2", {{2, 2, 3, 4, 5}, {68, 62, 60, 56, 57}}, {1, 2, 3, 5, 4}},
        {"numbers that were all the same", {{3, 3, 3, 3, 3}, {7, 9, 7, 9, 2}}, {3, 1, 4, 2, 5}},
        {"the grid at the start: ties keep the grid", {{5, 1, 2, 3, 4}, {0, 0, 0, 0, 0}}, {5, 1, 2, 3, 4}},
        {"level with opponent 1, shown behind it", {{2, 1, 3, 4, 5}, {4, 4, 0, 0, 0}}, {2, 1, 3, 4, 5}},
        {"level with opponent 1, shown ahead of it", {{1, 2, 3, 4, 5}, {4, 4, 0, 0, 0}}, {1, 2, 3, 4, 5}},
        {"one behind the last: last, not level", {{1, 2, 3, 4, 5}, {3, 9, 8, 7, 4}}, {5, 1, 2, 3, 4}},
        {"finished vehicles first, by finishing order, however few their waypoints",
         {{1, 2, 3, 4, 5}, {10, 30, 5, 12, 12}, {}, {2, 0}}, {2, 3, 1, 4, 5}},
        {"one vs one: the left-out opponents after the two racing", {{2, 1, 3, 4, 5}, {6, 5, 0, 0, 0}, {2, 3, 4}},
         {1, 2, 3, 4, 5}},
        {"one vs one, the opponent ahead", {{2, 1, 3, 4, 5}, {3, 5, 0, 0, 0}, {2, 3, 4}}, {2, 1, 3, 4, 5}},
        {"a left-out opponent's count is not read", {{1, 2, 3, 4, 5}, {1, 2, 3, 99, 4}, {3}}, {4, 3, 2, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.field);
        bench.frames(1);
        expectShown(c.want);
        expectPermutation(c.field);
        bench.frames(3);
        expectShown(c.want);
    }
}

TEST_F(PlayerPositionTest, ATieKeepsTheOrderOfTheFrameBefore) {
    build({{2, 1, 3, 4, 5}, {5, 5, 2, 2, 2}});
    bench.frames(3);
    expectShown({2, 1, 3, 4, 5});
    setCount(0, 6);
    bench.frames(1);
    expectShown({1, 2, 3, 4, 5});
    setCount(1, 6);  // caught up, not past
    bench.frames(1);
    expectShown({1, 2, 3, 4, 5});
    setCount(1, 7);
    setCount(4, 6);  // from last to level with the player, still behind
    bench.frames(1);
    expectShown({2, 1, 4, 5, 3});
}

TEST_F(PlayerPositionTest, AFinisherStaysAheadOfThoseStillRacing) {
    build({{5, 1, 2, 3, 4}, {40, 41, 42, 43, 44}});
    bench.frames(1);
    expectShown({5, 4, 3, 2, 1});
    bench.engine->deliverTrigger(*cars[0], line->gameObject(), true);
    bench.frames(1);
    expectShown({1, 5, 4, 3, 2});
    setCount(4, 80);  // a rival still racing passes many more waypoints
    bench.engine->deliverTrigger(*cars[1], line->gameObject(), true);
    bench.frames(1);
    expectShown({1, 2, 5, 4, 3});
}

}  // namespace
}  // namespace dl
