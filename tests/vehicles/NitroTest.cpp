// Nitro bursts: counted once each while held, written to the store as "nos".

#include <gtest/gtest.h>

#include <vector>

#include "physics/PhysicsScenes.h"

namespace dl {
namespace {

using test::RoadBench;

struct Phase {
    double seconds;
    float throttle, boost;
};

TEST(NitroTest, EachHeldBurstCountsOnce) {
    struct Case {
        const char* name;
        std::vector<Phase> phases;
        bool sound, useNitro;
        int bursts;
    };
    const Case cases[] = {
        {"held four seconds", {{4.0, 1.f, 2.f}}, false, true, 1},
        {"held with a sound", {{4.0, 1.f, 2.f}}, true, true, 1},
        {"released and pressed again", {{1.0, 1.f, 2.f}, {0.5, 1.f, 1.f}, {1.0, 1.f, 2.f}}, false, true, 2},
        {"throttle let off and back", {{1.0, 1.f, 2.f}, {0.5, 0.5f, 2.f}, {1.0, 0.9f, 2.f}}, true, true, 2},
        {"throttle below 0.8", {{3.0, 0.7f, 2.f}}, false, true, 0},
        {"boost at rest", {{3.0, 1.f, 1.f}}, false, true, 0},
        {"nitro not fitted", {{3.0, 1.f, 2.f}}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadBench bench({0.f, 0.f, -150.f});
        AudioSource* sound = nullptr;
        if (c.sound) sound = bench.vc->nitroSound = bench.vc->gameObject().addComponent<AudioSource>();
        bench.vc->useNitro = c.useNitro;
        bench.prefs().setInt("nos", 9);  // from an earlier race: the first burst writes 1
        for (const Phase& p : c.phases) {
            bench.vc->throttleInput = p.throttle;
            bench.vc->boostInput = p.boost;
            bench.stepSeconds(p.seconds);
        }
        EXPECT_EQ(bench.vc->i, c.bursts);
        EXPECT_EQ(bench.prefs().getInt("nos"), c.bursts > 0 ? c.bursts : 9);
        if (sound) {
            EXPECT_EQ(sound->plays, c.bursts);
        }
    }
}

// The reserve running down to 5 ends the burst; the reserve coming back
// while the button is still held starts (and counts) a new one.
TEST(NitroTest, EmptyReserveEndsTheBurstAndRecoveryStartsANewOne) {
    RoadBench bench({0.f, 0.f, -150.f});
    VehicleController& vc = *bench.vc;
    AudioSource* sound = vc.nitroSound = vc.gameObject().addComponent<AudioSource>();
    vc.nitroReserve = 6.f;
    vc.throttleInput = 1.f;
    vc.boostInput = 2.f;
    bench.steps(1);
    ASSERT_TRUE(vc.nitroOn());
    EXPECT_EQ(vc.i, 1);
    for (int k = 0; k < 50 && vc.nitroOn(); ++k) bench.steps(1);
    ASSERT_FALSE(vc.nitroOn());
    EXPECT_FALSE(sound->playing);
    EXPECT_LE(vc.nitroReserve, VehicleController::kNitroMin + 0.5f);
    EXPECT_EQ(vc.i, 1);
    // Held on an empty bottle: it refills only after a pause, then fires again.
    int off = 0;
    for (; off < 500 && !vc.nitroOn(); ++off) bench.steps(1);
    ASSERT_TRUE(vc.nitroOn());
    EXPECT_GE(off * Time::kFixedStep, VehicleController::kNitroEmptyPause);
    EXPECT_LE(off * Time::kFixedStep, VehicleController::kNitroEmptyPause + 0.2f);
    EXPECT_TRUE(sound->playing);
    EXPECT_EQ(vc.i, 2);
    EXPECT_EQ(bench.prefs().getInt("nos"), 2);
}

// Letting go with reserve left is no empty bottle: it refills at once.
TEST(NitroTest, ReleasedWithReserveLeftRegeneratesAtOnce) {
    RoadBench bench({0.f, 0.f, -150.f});
    VehicleController& vc = *bench.vc;
    vc.nitroReserve = 50.f;
    vc.throttleInput = 1.f;
    vc.boostInput = 2.f;
    bench.steps(10);
    vc.boostInput = 1.f;
    bench.steps(1);
    const float after = vc.nitroReserve;
    bench.steps(5);
    EXPECT_GT(vc.nitroReserve, after);
}

TEST(NitroTest, NitroPushesPastTheTopSpeed) {
    float top[2] = {};
    for (int nitro = 0; nitro < 2; ++nitro) {
        RoadBench bench({0.f, 0.f, -190.f});
        bench.vc->nitroReserve = 100.f;
        bench.vc->throttleInput = 1.f;
        bench.vc->boostInput = nitro ? 2.f : 1.f;
        bench.stepSeconds(4.5);
        top[nitro] = bench.vc->speed();
    }
    EXPECT_GT(top[1], top[0] + 3.f);
}

}  // namespace
}  // namespace dl
