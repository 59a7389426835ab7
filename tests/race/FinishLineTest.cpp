// The finish line: places in the order vehicles first enter it, each
// with the race time at that moment, kept in the store for the results.

#include <gtest/gtest.h>

#include <map>

#include "Fixture.h"
#include "data/Keys.h"
#include "platform/vehicles/VehicleController.h"
#include "race/FinishLine_Ostrel.h"

namespace dl {
namespace {

// Drives a finish line component through hand-delivered trigger contacts on a small built scene
// and reads the results back from the prefs store. SetUp fills the store with stale places and
// times before the scene loads, because creating the component is what clears the times. A test
// then advances the race clock with race(), sends a vehicle in with cross(), and checks the stored
// place and time. The clock has to be run before the crossing, since the time is taken at the
// moment of contact.
class FinishLineTest : public ::testing::Test {
protected:
    test::Bench bench;
    FinishLine_Ostrel* line = nullptr;
    std::map<std::string, GameObject*> racers;

    void SetUp() override {
        // What an earlier race left behind.
        const std::pair<std::string_view, std::string_view> slots[] = {
            {keys::PlayerPosition, keys::playertime}, {keys::A1Position, keys::a1}, {keys::A2Position, keys::a2},
            {keys::A3Position, keys::a3}, {keys::A4Position, keys::a4}};
        // No test here produces a place of 4 or a time of 99, so a slot still holding its seed was
        // not written.
        for (auto [place, time] : slots) {
            bench.prefs().setInt(place, 4);
            bench.prefs().setFloat(time, 99.f);
        }
        bench.load("Race", [&](Scene& s) {
            GameObject* finish = s.createObject("FinishLine");
            finish->setTag("Finish");
            line = finish->addComponent<FinishLine_Ostrel>();
            for (const char* tag : {"Player", "AI1", "AI2", "AI3", "AI4", "Untagged", "coin", "player", "AI5"}) {
                GameObject* o = s.createObject(std::string("Car") + tag);
                o->setTag(tag);
                racers[tag] = o;
            }
        });
    }
    // at() throws for a tag that SetUp did not create, so a new tag has to be added to the list
    // there first.
    void cross(const std::string& tag) { bench.engine->deliverTrigger(*racers.at(tag), line->gameObject(), true); }
    // 0.25 s frames add up exactly.
    void race(float seconds) { bench.frames(static_cast<int>(seconds / 0.25f), 0.25f); }
    int place(std::string_view key) { return bench.prefs().getInt(key); }
    float time(std::string_view key) { return bench.prefs().getFloat(key); }
};

TEST_F(FinishLineTest, CreationClearsTheTimesButNotThePlaces) {
    // No frame has run yet, so the times were cleared during the load itself.
    for (auto k : {keys::playertime, keys::a1, keys::a2, keys::a3, keys::a4}) EXPECT_EQ(time(k), 0.f) << k;
    for (auto k : {keys::PlayerPosition, keys::A1Position, keys::A4Position}) EXPECT_EQ(place(k), 4) << k;
}

TEST_F(FinishLineTest, EachVehicleGetsTheNextPlaceAndTheClockAtItsFirstEntry) {
    race(83.5f);
    cross("Player");
    EXPECT_EQ(place(keys::PlayerPosition), 1);
    EXPECT_FLOAT_EQ(time(keys::playertime), 83.5f);

    race(2.f);
    cross("AI3");
    EXPECT_EQ(place(keys::A3Position), 2);
    EXPECT_FLOAT_EQ(time(keys::a3), 85.5f);

    // The clock stands at 86.5 for these repeat entries, yet both stamps and the count must stay
    // as the first entries left them.
    race(1.f);
    cross("Player");  // a second lap through the line
    cross("AI3");
    EXPECT_EQ(line->i, 2);
    EXPECT_EQ(place(keys::PlayerPosition), 1);
    EXPECT_FLOAT_EQ(time(keys::playertime), 83.5f);
    EXPECT_FLOAT_EQ(time(keys::a3), 85.5f);
    // The flag numbers run one ahead of the opponents' tags: AI3 sets Car4.
    EXPECT_TRUE(line->Car1);
    EXPECT_TRUE(line->Car4);
    EXPECT_FALSE(line->Car2);
}

// An opponent drives on after its finish; the laps it drives while the
// player is still racing lay no marks for the player's score. The player's
// own vehicle and the opponents still racing keep theirs.
TEST_F(FinishLineTest, AnOpponentsMarksStopAtItsFinish) {
    // The other tests cross with vehicles that carry no VehicleController, so the line has to work
    // with and without one.
    std::map<std::string, VehicleController*> bikes;
    for (const char* tag : {"Player", "AI1", "AI2"}) bikes[tag] = racers.at(tag)->addComponent<VehicleController>();
    race(60.f);
    cross("AI2");
    cross("Player");
    EXPECT_FALSE(bikes["AI2"]->laysMarks);
    EXPECT_TRUE(bikes["Player"]->laysMarks);
    EXPECT_TRUE(bikes["AI1"]->laysMarks);
}

TEST_F(FinishLineTest, OtherTagsAreIgnored) {
    race(10.f);
    // The tag match is exact: "player" differs from "Player" only in case, and AI5 is one past the
    // last opponent.
    for (const char* tag : {"Untagged", "coin", "player", "AI5"}) cross(tag);
    EXPECT_EQ(line->i, 0);
    EXPECT_FALSE(line->Car1 || line->Car2 || line->Car3 || line->Car4 || line->Car5);
    EXPECT_EQ(place(keys::PlayerPosition), 4);
    EXPECT_EQ(time(keys::playertime), 0.f);
}

TEST_F(FinishLineTest, WithOneOpponentTheOthersKeepTheirOldPlacesAndNoTime) {
    race(60.f);
    cross("AI1");
    race(1.5f);
    cross("Player");
    EXPECT_EQ(place(keys::A1Position), 1);
    EXPECT_EQ(place(keys::PlayerPosition), 2);
    EXPECT_FLOAT_EQ(time(keys::playertime), 61.5f);
    // A stored place alone does not show that a vehicle finished: these slots read 4 from the
    // earlier race, with a time of 0.
    const std::pair<std::string_view, std::string_view> others[] = {
        {keys::A2Position, keys::a2}, {keys::A3Position, keys::a3}, {keys::A4Position, keys::a4}};
    for (auto [p, t] : others) {
        EXPECT_EQ(place(p), 4) << p;
        EXPECT_EQ(time(t), 0.f) << t;
    }
}

TEST_F(FinishLineTest, APausedRaceAddsAThousandthOfThePausedSpan) {
    bench.engine->setTimeScale(0.001f);
    bench.seconds(20.0);
    // 20 s at a scale of 0.001 add 0.02 s, which the 10 s after the pause bring to 10.02. The
    // tolerances allow for rounding over many tiny float steps.
    EXPECT_NEAR(line->totalTime, 0.02f, 1e-5f);
    bench.engine->setTimeScale(1.f);
    race(10.f);
    cross("Player");
    EXPECT_NEAR(time(keys::playertime), 10.02f, 1e-4f);
}

}  // namespace
}  // namespace dl
