// The skid mark layer: which marks it lays, how it counts them, and the
// strips it draws.

#include <gtest/gtest.h>

#include <vector>

#include "Fixture.h"
#include "platform/vehicles/SkidMarkLayer.h"

namespace dl {
namespace {

struct LayerBench : test::Bench {
    SkidMarkLayer* layer = nullptr;
    LayerBench() {
        prefs().setInt("skid", 42);  // left over from an earlier race
        load("Marks", [&](Scene& s) { layer = &SkidMarkLayer::findOrCreate(s); });
    }
};

TEST(SkidMarkLayerTest, LaysCountsAndStoresOnlyAcceptedMarks) {
    struct Request {
        Vec3 pos;
        float intensity;
        int previous;  // index into the results so far, or -1
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
    };
    const Vec3 up = kUp;
    constexpr float d = SkidMarkLayer::kMinDistance;
    const Case cases[] = {
        {"a strip of marks just far enough apart", {{{0, 0, 0}, 1.f, -1, true}, {{0, 0, d}, 0.5f, 0, true}, {{0, 0, 2 * d}, 0.f, 1, true}}},
        {"negative intensity", {{{0, 0, 0}, -0.1f, -1, false}, {{0, 0, 0}, 0.4f, -1, true}}},
        {"too close to the wheel's last mark", {{{0, 0, 0}, 1.f, -1, true}, {{0, 0, 0.9f * d}, 1.f, 0, false}}},
        {"close to another wheel's mark", {{{0, 0, 0}, 1.f, -1, true}, {{0.1f, 0, 0}, 1.f, -1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerBench bench;
        std::vector<int> results;
        int laid = 0;
        for (const Request& r : c.requests) {
            const int last = r.previous >= 0 ? results[static_cast<std::size_t>(r.previous)] : -1;
            const int index = bench.layer->addSkidMark(r.pos, up, r.intensity, last);
            results.push_back(index);
            EXPECT_EQ(index >= 0, r.accepted);
            if (r.accepted) ++laid;
            EXPECT_EQ(bench.layer->i, laid);
            // Written at once; the first mark of the race writes 1 over the old count.
            EXPECT_EQ(bench.prefs().getInt("skid"), laid > 0 ? laid : 42);
        }
        EXPECT_EQ(static_cast<int>(bench.layer->marks().size()), laid);
    }
}

TEST(SkidMarkLayerTest, DrawsAQuadBetweenConsecutiveMarksOfAWheel) {
    LayerBench bench;
    SkidMarkLayer& layer = *bench.layer;
    int last = -1;
    constexpr float d = SkidMarkLayer::kMinDistance;
    for (int k = 0; k < 3; ++k) last = layer.addSkidMark({0.f, 0.f, d * static_cast<float>(k)}, kUp, 1.f, last);
    layer.addSkidMark({5.f, 0.f, 0.f}, kUp, 1.f, -1);  // another wheel's first mark: no quad yet
    EXPECT_TRUE(layer.meshDirty());
    const std::vector<Vec3>& quads = layer.mesh();
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_FALSE(layer.meshDirty());
    for (std::size_t k = 0; k < quads.size(); k += 2) {
        EXPECT_NEAR(glm::distance(quads[k], quads[k + 1]), SkidMarkLayer::kWidth, 1e-4f);
        EXPECT_NEAR(quads[k].y, 0.f, 1e-6f);
    }
    EXPECT_NEAR(quads[0].z, 0.f, 1e-6f);  // the strip starts at its first mark
    EXPECT_NEAR(quads[2].z, d, 1e-6f);
}

TEST(SkidMarkLayerTest, ReusesTheOldestMarksWhenFull) {
    LayerBench bench;
    SkidMarkLayer& layer = *bench.layer;
    int last = -1;
    const int total = SkidMarkLayer::kMaxMarks + 10;
    for (int k = 0; k < total; ++k)
        last = layer.addSkidMark({0.f, 0.f, SkidMarkLayer::kMinDistance * static_cast<float>(k)}, kUp, 1.f, last);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(layer.i, total);
    EXPECT_EQ(static_cast<int>(layer.marks().size()), SkidMarkLayer::kMaxMarks);
    // One strip of kMaxMarks marks: one quad fewer than marks, none across the reuse.
    EXPECT_EQ(layer.mesh().size(), 4u * (SkidMarkLayer::kMaxMarks - 1));
}

TEST(SkidMarkLayerTest, FindOrCreateKeepsOneLayerPerScene) {
    test::Bench bench;
    SkidMarkLayer* first = nullptr;
    SkidMarkLayer* second = nullptr;
    bench.load("Marks", [&](Scene& s) {
        first = &SkidMarkLayer::findOrCreate(s);
        second = &SkidMarkLayer::findOrCreate(s);
    });
    EXPECT_EQ(first, second);
    EXPECT_EQ(bench.engine->scene()->findObjectsOfType<SkidMarkLayer>().size(), 1u);
}

}  // namespace
}  // namespace dl
