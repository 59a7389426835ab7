// The live ranking: each frame the player's waypoint count is compared with
// each opponent's, and place numbers that disagree with the counts step one
// towards each other. The numbers are not kept a permutation.

#include <gtest/gtest.h>

#include <array>

#include "Fixture.h"
#include "opponents/Player_Position.h"

namespace dl {
namespace {

using Places = std::array<int, 5>;  // player, opponents 1 to 4
using Counts = std::array<int, 5>;

// Index 0 is the player and 1 to 4 the opponents in every array here, so one index picks a
// tracker, its count, its place and its label.
class PlayerPositionTest : public ::testing::Test {
protected:
    test::Bench bench;
    Player_Position* ranking = nullptr;
    std::array<Ostrel_AI*, 5> trackers{};  // player, opponents 1 to 4

    // Trackers on vehicles without a controller: their counts stay as set here.
    void build(Places start, Counts counts, int inactiveOpponent = 0) {
        bench.load("Race", [&](Scene& s) {
            for (int k = 0; k < 5; ++k) {
                GameObject* car = s.createObject(k == 0 ? "PlayerQuad" : "OppQuad" + std::to_string(k));
                // The default inactiveOpponent of 0 names the player's index, which the k > 0 test
                // rules out, so by default all the vehicles stay active.
                if (k == inactiveOpponent && k > 0) car->setActive(false);
                trackers[static_cast<std::size_t>(k)] = car->addComponent<Ostrel_AI>();
                trackers[static_cast<std::size_t>(k)]->totalWaypointPassed = counts[static_cast<std::size_t>(k)];
            }
            ranking = s.createObject("Ranking")->addComponent<Player_Position>();
            ranking->player1 = trackers[0];
            ranking->car1 = trackers[1];
            ranking->car2 = trackers[2];
            ranking->car3 = trackers[3];
            ranking->car4 = trackers[4];
            // Both sides are tuples of references, so this copies the five start places into the
            // ranking's separate fields in one statement.
            std::tie(ranking->playerpositionnumber, ranking->enemypositionnumber1, ranking->enemypositionnumber2,
                     ranking->enemypositionnumber3, ranking->enemypositionnumber4) =
                std::tie(start[0], start[1], start[2], start[3], start[4]);
            // Holds the addresses of the label fields, so the loop below can put a new Text into
            // each of them.
            Text** labels[] = {&ranking->playerposition, &ranking->emenyposition1, &ranking->emenyposition2,
                               &ranking->emenyposition3, &ranking->emenyposition4};
            for (Text** l : labels) *l = s.createObject("Label")->addComponent<Text>();
        });
    }
    void setCount(int k, int n) { trackers[static_cast<std::size_t>(k)]->totalWaypointPassed = n; }
    Places places() const {
        return {ranking->playerpositionnumber, ranking->enemypositionnumber1, ranking->enemypositionnumber2,
                ranking->enemypositionnumber3, ranking->enemypositionnumber4};
    }
    // Checks the numbers and the label texts together, so a place that changed without its label
    // being rewritten is caught.
    void expectShown(Places want) {
        EXPECT_EQ(places(), want);
        const Text* labels[] = {ranking->playerposition, ranking->emenyposition1, ranking->emenyposition2,
                                ranking->emenyposition3, ranking->emenyposition4};
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(labels[k]->text, std::to_string(want[k])) << k;
    }
};

TEST_F(PlayerPositionTest, OneFrameMovesEachDisagreeingPairOneStep) {
    struct Case {
        const char* what;
        Places start;
        Counts counts;
        Places after;
    };
    // Pairs are handled in opponent order, each starting from the player's number as the previous
    // pair left it. In the first row 5 and 2 become 4 and 3, then 4 and 3 become 3 and 4. A tie
    // leaves opponent 1 alone but counts as the player being ahead of the others. In the last row
    // the player drops to 2 and ends equal with two opponents.
    const Case cases[] = {
        // Opponent 1's tie changes nothing; 2 and 3 each swap a step with the player; 4 is already behind.
        {"all level at the start", {5, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, {3, 1, 3, 4, 4}},
        {"player one ahead of opponent 1", {2, 1, 3, 4, 5}, {6, 5, 2, 2, 2}, {1, 2, 3, 4, 5}},
        {"opponent 3 one ahead of the player", {1, 3, 4, 2, 5}, {5, 2, 2, 6, 2}, {2, 3, 4, 1, 5}},
        {"level with opponent 1, behind it", {2, 1, 3, 4, 5}, {4, 4, 0, 0, 0}, {2, 1, 3, 4, 5}},
        {"level with opponent 1, ahead of it", {1, 2, 3, 4, 5}, {4, 4, 0, 0, 0}, {1, 2, 3, 4, 5}},
        {"opponent 2 ahead, numbers wrong way", {1, 2, 3, 4, 5}, {4, 0, 9, 0, 0}, {2, 2, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.start, c.counts);
        // Exactly one frame, since numbers further apart would go on moving in the next one.
        bench.frames(1);
        expectShown(c.after);
    }
}

TEST_F(PlayerPositionTest, TheFirstExampleSettlesAfterOneFrame) {
    build({5, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    bench.frames(1);
    expectShown({3, 1, 3, 4, 4});
    // The result holds although 3 and 4 appear twice and 2 and 5 are missing: equal numbers are
    // not pushed apart.
    bench.frames(1);
    expectShown({3, 1, 3, 4, 4});
}

TEST_F(PlayerPositionTest, FarApartNumbersMeetOverSeveralFramesAndMayEndEqual) {
    // Opponents 2 to 4 are already behind in both count and place, so the pair with opponent 1 is
    // the only one that moves.
    build({5, 1, 6, 7, 8}, {3, 2, 0, 0, 0});
    bench.frames(1);
    EXPECT_EQ(places(), (Places{4, 2, 6, 7, 8}));
    // Both sides move, so the gap shrinks by two a frame: 5 and 1, 4 and 2, 3 and 3. From an even
    // gap they meet and stop, though the player has more waypoints.
    bench.frames(1);
    EXPECT_EQ(places(), (Places{3, 3, 6, 7, 8}));
    bench.frames(3);
    expectShown({3, 3, 6, 7, 8});
}

TEST_F(PlayerPositionTest, TheCountsAreReadEveryFrame) {
    build({2, 1, 3, 4, 5}, {5, 5, 2, 2, 2});
    bench.frames(3);
    expectShown({2, 1, 3, 4, 5});
    // 6 against 5 puts the player ahead. The numbers 2 and 1 are one apart, so a single step from
    // each side swaps them without passing through a tie.
    setCount(0, 6);
    bench.frames(1);
    expectShown({1, 2, 3, 4, 5});
    setCount(1, 7);
    bench.frames(1);
    expectShown({2, 1, 3, 4, 5});
}

TEST_F(PlayerPositionTest, AnInactiveOpponentCountsNothingSoThePlayerPassesItAtOnce) {
    // Opponents 1 and 2 are ahead on waypoints; opponent 3's slot is left out by the level.
    build({4, 1, 2, 3, 5}, {3, 5, 5, 0, 0}, 3);
    bench.frames(1);
    expectShown({3, 1, 2, 4, 5});
    // The player, now third, stays behind opponents 1 and 2, who have more waypoints and better
    // places, so further frames change nothing.
    bench.frames(10);
    expectShown({3, 1, 2, 4, 5});
}

}  // namespace
}  // namespace dl
