// A checkpoint: numbers the vehicles in crossing order into the place keys
// and shows the player's place there; "5" once four opponents are through
// ahead of the player.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "Fixture.h"
#include "data/Keys.h"
#include "race/Checkpoint_Ostrel.h"

namespace dl {
namespace {

// Drives the checkpoint without physics: a small scene holds the checkpoint, its label and one
// tagged object per racer, and the tests hand trigger contacts straight to the engine in a chosen
// order. Afterwards they read the label and the stored places. build() runs inside the bench's
// load callback and fills the pointers, so they may be used only after the load. The racers map is
// keyed by tag, which lets a test name its crossings by tag alone.
struct CheckpointScene {
    Checkpoint_Ostrel* checkpoint = nullptr;
    Text* label = nullptr;
    std::map<std::string, GameObject*> racers;

    void build(Scene& s) {
        GameObject* label_ = s.createObject("CarPosition");
        label = label_->addComponent<Text>();
        label->text = std::string("-");
        checkpoint = s.createObject("Checkpoint")->addComponent<Checkpoint_Ostrel>();
        checkpoint->CarPosition = label;
        // "coin" is no racer; it is there to show that other tags take no place.
        for (const char* tag : {"Player", "AI1", "AI2", "AI3", "AI4", "coin"}) {
            GameObject* o = s.createObject(std::string("Car") + tag);
            o->setTag(tag);
            racers[tag] = o;
        }
    }
};

TEST(Checkpoint, PlacesAndTheLabelFollowTheCrossingOrder) {
    struct Case {
        // The three strings are split on blanks. There must be one label for each crossing, as the
        // loop below stops when either list runs out.
        const char* order;       // tags, in crossing order
        const char* labels;      // the label after each crossing
        const char* placesAfter; // Player, AI1 .. AI4 ("0" never crossed)
    };
    // A repeated crossing takes no new number: in "AI2 AI2 AI1 AI1 Player" AI2 gets 1, AI1 gets 2
    // and the player 3. In the last row the fourth opponent puts "5" on the label although the
    // player never crossed, and the player's stored place stays 0.
    const Case cases[] = {
        {"AI1 AI2 AI3 AI4 Player", "- - - 5 5", "5 1 2 3 4"},
        {"AI1 AI2 Player AI3 AI4", "- - 3 3 3", "3 1 2 4 5"},
        {"Player AI4 AI3 AI2 AI1", "1 1 1 1 1", "1 5 4 3 2"},
        {"AI2 AI2 AI1 AI1 Player", "- - - - 3", "3 2 1 0 0"},
        {"Player Player coin AI1", "1 1 1 1", "1 2 0 0 0"},
        {"AI4 AI3 coin AI2 AI1", "- - - - 5", "0 4 3 2 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        test::Bench bench;
        CheckpointScene scene;
        bench.load("Race", [&](Scene& s) { scene.build(s); });
        std::istringstream order(c.order), labels(c.labels), places(c.placesAfter);
        std::string tag, label;
        while (order >> tag && labels >> label) {
            bench.engine->deliverTrigger(*scene.racers.at(tag), scene.checkpoint->gameObject(), true);
            EXPECT_EQ(scene.label->text, label) << "after " << tag;
        }
        // The keys must stand in the order of the numbers in placesAfter: the player, then AI1 to
        // AI4.
        for (auto key : {keys::PlayerPosition, keys::A1Position, keys::A2Position, keys::A3Position, keys::A4Position}) {
            int want = 0;
            places >> want;
            EXPECT_EQ(bench.prefs().getInt(key), want) << key;
        }
    }
}

TEST(Checkpoint, RecordsNoTimeAndOverwritesAnEarlierPlace) {
    test::Bench bench;
    // Values of an earlier race: the place must be replaced, the time left alone.
    bench.prefs().setInt(keys::PlayerPosition, 1);
    bench.prefs().setFloat(keys::playertime, 42.f);
    CheckpointScene scene;
    bench.load("Race", [&](Scene& s) { scene.build(s); });
    // Lets time pass before the crossings, so a time wrongly stored for AI1 would not be 0 by
    // chance.
    bench.seconds(1.0);
    for (const char* tag : {"AI1", "Player"})
        bench.engine->deliverTrigger(*scene.racers.at(tag), scene.checkpoint->gameObject(), true);
    // AI1 crossed first, so the player is second and the old 1 is gone.
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), 2);
    EXPECT_EQ(bench.prefs().getFloat(keys::playertime), 42.f);
    EXPECT_EQ(bench.prefs().getFloat(keys::a1), 0.f);
}

TEST(Checkpoint, WithoutALabelStillNumbersTheCrossings) {
    test::Bench bench;
    CheckpointScene scene;
    bench.load("Race", [&](Scene& s) {
        scene.build(s);
        // Cleared after build(), which sets it, so that the crossings run with no label to write
        // to.
        scene.checkpoint->CarPosition = nullptr;
    });
    for (const char* tag : {"AI1", "AI2", "AI3", "AI4", "Player"})
        bench.engine->deliverTrigger(*scene.racers.at(tag), scene.checkpoint->gameObject(), true);
    // The counter i has gone up once for each of the five crossings, and the player, being last,
    // holds the same number.
    EXPECT_EQ(scene.checkpoint->i, 5);
    EXPECT_EQ(bench.prefs().getInt(keys::PlayerPosition), 5);
}

}  // namespace
}  // namespace dl
