// The dust layer: puffs drift, rise and go when their life is over, and a
// bike throwing dust for a long time never holds more than the layer's cap.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/DustLayer.h"

namespace dl {
namespace {

struct DustBench : test::Bench {
    DustLayer* layer = nullptr;
    DustBench() {
        load("Dust", [&](Scene& s) { layer = &DustLayer::findOrCreate(s); });
    }
    void steps(int n) { frames(n, Time::kFixedStep); }
};

TEST(DustLayerTest, PuffsRiseSlowAndGoAtTheEndOfTheirLife) {
    DustBench b;
    b.layer->emit({0.f, 0.2f, 0.f}, {5.f, 1.f, 0.f}, 0.5f);
    b.layer->emit({0.f, 0.2f, 0.f}, {0.f, 1.f, 0.f}, 1.f);
    b.steps(15);  // 0.3 s
    ASSERT_EQ(b.layer->puffs().size(), 2u);
    for (const DustLayer::Puff& p : b.layer->puffs()) {
        EXPECT_GT(p.pos.y, 0.4f);
        EXPECT_GT(DustLayer::spent(p), 0.25f);
        EXPECT_LT(DustLayer::spent(p), 0.7f);
    }
    const DustLayer::Puff& thrown = b.layer->puffs()[0];
    EXPECT_LT(thrown.velocity.x, 5.f * 0.7f);  // the air slows it
    EXPECT_GT(thrown.pos.x, 0.5f);
    b.steps(15);  // 0.6 s: the short-lived one is gone
    ASSERT_EQ(b.layer->puffs().size(), 1u);
    EXPECT_FLOAT_EQ(b.layer->puffs()[0].life, 1.f);
    b.steps(25);
    EXPECT_TRUE(b.layer->puffs().empty());
    EXPECT_EQ(b.layer->thrown(), 2);
}

TEST(DustLayerTest, AStreamOfPuffsStaysWithinTheCap) {
    DustBench b;
    for (int k = 0; k < 200; ++k) {
        for (int n = 0; n < 10; ++n) b.layer->emit({static_cast<float>(k), 0.f, 0.f}, {0.f, 1.f, 0.f}, 5.f);
        b.steps(1);
        ASSERT_LE(b.layer->puffs().size(), static_cast<std::size_t>(DustLayer::kMaxPuffs));
    }
    EXPECT_EQ(b.layer->thrown(), 2000);
    // The newest puffs are kept: the oldest slots went first.
    float newest = 0.f;
    for (const DustLayer::Puff& p : b.layer->puffs()) newest = std::max(newest, p.pos.x);
    EXPECT_GE(newest, 199.f);
}

}  // namespace
}  // namespace dl
