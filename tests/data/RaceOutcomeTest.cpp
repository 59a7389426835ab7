// The race outcome: its results live in the stored keys under their old
// names, both ways; its flags belong to one engine; the vehicles' counts
// reach it through the tally alone; and a stepped race leaves the same
// places, times and counts in the model as in the store.

#include <gtest/gtest.h>

#include <string_view>

#include "Fixture.h"
#include "app/Game.h"
#include "data/Keys.h"
#include "data/RaceOutcome.h"
#include "platform/vehicles/RaceTally.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/VehicleController.h"
#include "scenes/Scenes.h"
#include "scenes/Statics.h"

namespace dl {
namespace {

// clang-format off
struct Slot { std::size_t slot; std::string_view placeKey, timeKey; };
// Each row ties a slot, as passed to place() and time(), to the int key of its place and the float
// key of its time. Two tests walk this table, one writing through the outcome and one after a real
// race, so a slot without a row here goes unchecked in both.
constexpr Slot kSlots[] = {
    {0, keys::PlayerPosition, keys::playertime},
    {1, keys::A1Position, keys::a1},
    {2, keys::A2Position, keys::a2},
    {3, keys::A3Position, keys::a3},
    {4, keys::A4Position, keys::a4},
};
// clang-format on

TEST(RaceOutcomeTest, ResultsAreTheStoredKeysBothWays) {
    test::Bench bench;
    RaceOutcome& o = bench.outcome();
    PreferenceStore& p = bench.prefs();
    // For slot 2, n is 3: the outcome writes 3 and 63.5, then the keys are overwritten with 6 and
    // 3.25. No whole n equals 9 - n, so an outcome that answered from a copy of its own would be
    // caught. These fractions are exact in a float, which is why the times compare without a
    // tolerance.
    for (const Slot& s : kSlots) {
        SCOPED_TRACE(s.placeKey);
        const auto n = static_cast<std::int32_t>(s.slot + 1);
        o.setPlace(s.slot, n);
        o.setTime(s.slot, 60.5f + static_cast<float>(n));
        EXPECT_EQ(p.typeOf(s.placeKey), PrefType::Int);
        EXPECT_EQ(p.typeOf(s.timeKey), PrefType::Float);
        EXPECT_EQ(p.getInt(s.placeKey), n);
        EXPECT_EQ(p.getFloat(s.timeKey), 60.5f + static_cast<float>(n));
        // A tool (or an old save) that writes the key is read at once.
        p.setInt(s.placeKey, 9 - n);
        p.setFloat(s.timeKey, 3.25f);
        EXPECT_EQ(o.place(s.slot), 9 - n);
        EXPECT_EQ(o.time(s.slot), 3.25f);
    }
    o.setSkidSegments(17);
    o.setNitroBursts(3);
    EXPECT_EQ(p.getInt(keys::skid), 17);
    EXPECT_EQ(p.getInt(keys::nos), 3);
    EXPECT_EQ(p.typeOf(keys::nos), PrefType::Int);

    // A slot past the field reads nothing and writes nothing.
    const auto before = p.keys();
    o.setPlace(RaceOutcome::kRacers, 1);
    o.setTime(RaceOutcome::kRacers, 1.f);
    EXPECT_EQ(o.place(RaceOutcome::kRacers), 0);
    EXPECT_EQ(o.time(RaceOutcome::kRacers), 0.f);
    // Comparing the key lists shows that the refused writes created no new key.
    EXPECT_EQ(p.keys(), before);

    // The loop above left every place and time non-zero, so the zeros below can only come from
    // clear(). The type check tells a time reset to 0 as a float from a key that was removed or
    // rewritten as an int.
    o.clear();
    for (const Slot& s : kSlots) {
        EXPECT_EQ(p.getInt(s.placeKey), 0) << s.placeKey;
        EXPECT_EQ(p.getFloat(s.timeKey), 0.f) << s.timeKey;
        EXPECT_EQ(p.typeOf(s.timeKey), PrefType::Float) << s.timeKey;
    }
    EXPECT_EQ(p.getInt(keys::skid), 0);
    EXPECT_EQ(p.getInt(keys::nos), 0);
}

TEST(RaceOutcomeTest, TheFlagsAndTheirOldNamesBelongToOneEngine) {
    test::Bench one, other;
    RaceOutcome& o = one.outcome();
    // Each value differs from its default, including adsToStart, which starts out true, so a flag
    // shared between engines would show in the second bench.
    o.winlose = 1;
    o.levelSelectNext = true;
    o.adsToStart = false;
    o.adConsoleCoins = 25;
    const RaceOutcome& fresh = other.outcome();
    EXPECT_EQ(fresh.winlose, 0);
    EXPECT_FALSE(fresh.levelSelectNext);
    EXPECT_TRUE(fresh.adsToStart);
    EXPECT_EQ(fresh.adConsoleCoins, 0);

    const auto fields = staticFields(*one.engine);
    // The size has to hold before the fixed indices are used. std::get throws if a field has
    // another type, and the address comparison shows that a write under the old name lands in the
    // outcome itself.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].name, "Player.winlose");
    EXPECT_EQ(std::get<std::int32_t*>(fields[0].value), &o.winlose);
    EXPECT_EQ(fields[1].name, "endScreen.EndingBool");
    EXPECT_EQ(std::get<bool*>(fields[1].value), &o.levelSelectNext);
    EXPECT_EQ(fields[2].name, "admobdemo.OneSdk");
    EXPECT_EQ(std::get<bool*>(fields[2].value), &o.adsToStart);
    EXPECT_EQ(fields[3].name, "AdsManager.coins");
    EXPECT_EQ(std::get<std::int32_t*>(fields[3].value), &o.adConsoleCoins);
}

// The skid layer counts into the tally; an engine that wired none keeps
// no race key at all.
TEST(RaceOutcomeTest, SkidMarksReachTheStoreOnlyThroughTheTally) {
    Engine bare(PreferenceStore::inMemory());
    bare.registerScene("Marks", [](Scene& s) { SkidMarkLayer::findOrCreate(s); });
    bare.loadSceneNow("Marks");
    SkidMarkLayer& layer = SkidMarkLayer::findOrCreate(*bare.scene());
    layer.addSkidMark({0, 0, 0}, kUp, 1.f, -1);
    EXPECT_EQ(layer.i, 1);
    EXPECT_FALSE(bare.prefs().typeOf(keys::skid));
    EXPECT_EQ(bare.service<RaceOutcome>(), nullptr);

    RaceOutcome::install(bare);
    ASSERT_NE(bare.service<RaceTally>(), nullptr);
    // Only this mark is laid with the tally wired, yet the key reads 2: the layer hands on its
    // running total, the earlier mark included, and not one step per mark.
    layer.addSkidMark({0, 0, 2 * SkidMarkLayer::kMinDistance}, kUp, 1.f, -1);
    EXPECT_EQ(bare.prefs().getInt(keys::skid), 2);
    EXPECT_EQ(RaceOutcome::of(bare).skidSegments(), 2);
}

// Prepares a seeded race but does not load it, so that a test can still add a scene callback or
// plant a stored value first.
struct RaceBench : test::Bench {
    explicit RaceBench(int level) {
        engine->setSeed(5);
        installGamePhysics(*engine);
        registerGameScenes(*engine);
        prefs().setInt(keys::LevelNumber, level);
        prefs().setInt(keys::gameplaystart, 1);
    }
    Scene& race() { return *engine->scene(); }
    // Tests the pointer before the name, so it is false with no scene as well as after the race
    // has given way to another.
    bool racing() { return engine->scene() && engine->scene()->name() == "Race"; }
};

TEST(RaceOutcomeTest, AnAutopilotRaceLeavesItsResultInTheModelAndTheKeys) {
    RaceBench bench(1);
    // Registered before the load so that it catches this very scene; the name check leaves the
    // ending scene alone.
    bench.engine->onSceneLoaded([](Scene& s) {
        if (s.name() == "Race") setAutopilot(s, true);
    });
    bench.engine->loadSceneNow("Race");
    // Starts at -1 so that a race without a skid layer fails the check for laid marks. The count
    // is read before each frame, because after the frame that ends the race the current scene is
    // no longer the race.
    std::int32_t laid = -1;
    // 60 * 300 is 18000 frames, five minutes of race time; a race that never ends leaves the loop
    // there and fails on the scene name below.
    for (int frame = 0; frame < 60 * 300 && bench.racing(); ++frame) {
        if (auto* layer = bench.race().findObjectOfType<SkidMarkLayer>()) laid = layer->i;
        bench.engine->frame(1.f / 60.f);
    }
    ASSERT_EQ(bench.engine->scene()->name(), "Ending");
    const RaceOutcome& o = bench.outcome();
    PreferenceStore& p = bench.prefs();
    EXPECT_GE(o.playerPlace(), 1);
    EXPECT_LE(o.playerPlace(), 5);
    EXPECT_GT(o.playerTime(), 20.f);
    EXPECT_EQ(o.winlose, o.playerPlace() == 1 ? 1 : 0);
    EXPECT_GT(laid, 0) << "the autopilot slides through some corners";
    EXPECT_EQ(o.skidSegments(), laid);
    for (const Slot& s : kSlots) {
        EXPECT_EQ(o.place(s.slot), p.getInt(s.placeKey)) << s.placeKey;
        EXPECT_EQ(o.time(s.slot), p.getFloat(s.timeKey)) << s.timeKey;
    }
    EXPECT_EQ(p.getInt(keys::skid), laid);
}

TEST(RaceOutcomeTest, HeldNitroCountsBurstsIntoTheModelAndTheKey) {
    RaceBench bench(2);
    bench.prefs().setInt(keys::nos, 9);  // from an earlier race: the start clears it
    bench.engine->loadSceneNow("Race");
    EXPECT_EQ(bench.outcome().nitroBursts(), 0);
    bench.frames(250);  // past the start's release
    bench.engine->setKeyNow(keycode::UpArrow, true);
    // Each round holds the key for 90 frames and must add one burst, not one per frame; the 30
    // frames released make the next press a new burst. The vehicle, the outcome and the key have
    // to agree after each round.
    for (int burst = 1; burst <= 3; ++burst) {
        bench.engine->setKeyNow(keycode::LeftShift, true);
        bench.frames(90);
        bench.engine->setKeyNow(keycode::LeftShift, false);
        bench.frames(30);
        const auto* vc = bench.race().findWithTag("Player")->getComponent<VehicleController>();
        EXPECT_EQ(vc->i, burst);
        EXPECT_EQ(bench.outcome().nitroBursts(), burst);
        EXPECT_EQ(bench.prefs().getInt(keys::nos), burst);
    }
}

}  // namespace
}  // namespace dl
