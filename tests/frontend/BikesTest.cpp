// The five bikes: every scene draws each bike with its own mesh (the
// opponents the bike whose figures they race with), and the meshes differ
// in shape, sportier as the bikes get faster.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "data/Rules.h"
#include "frontend/content/Bikes.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/VehicleController.h"
#include "scenes/BikeLooks.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

// The garage index of the mesh drawn for the object of that name, or -1.
int drawnBike(const Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects())
        if (o->name() == name)
            if (auto* r = o->getComponent<Renderer>()) return fe::bikeIndexOf(r->mesh);
    return -1;
}

const VehicleController* controllerOf(const Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects())
        if (o->name() == name) return o->getComponent<VehicleController>();
    return nullptr;
}

TEST(Bikes, EachSceneDrawsEveryBikeWithItsOwnMesh) {
    test::Bench bench;
    registerGameScenes(*bench.engine);
    bench.engine->loadSceneNow("Race");
    const Scene& race = *bench.engine->scene();
    for (int i = 0; i < 5; ++i) {
        const std::string name = "PlayerQuad" + std::to_string(i + 1);
        EXPECT_EQ(drawnBike(race, name), i) << name;
    }
    // An opponent looks like the bike whose figures it races with.
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "OppQuad" + std::to_string(k);
        const VehicleController* vc = controllerOf(race, name);
        ASSERT_NE(vc, nullptr) << name;
        const int bike = drawnBike(race, name);
        ASSERT_GE(bike, 0) << name;
        EXPECT_EQ(vc->tuning.topSpeed, rules::bikeTuning(bike).topSpeed) << name;
    }
    bench.engine->loadSceneNow("Menu");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(drawnBike(*bench.engine->scene(), "Quad" + std::to_string(i)), i);
}

TEST(Bikes, TheFiveDifferInShapeAndGetSportierWithSpeed) {
    struct Body {
        Vec3 lo{1e9f}, hi{-1e9f};
        std::size_t vertices = 0;
    };
    std::vector<Body> bodies;
    std::set<std::pair<std::size_t, float>> shapes;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fe::bikeIndexOf(bikeMesh(i)), i);
        const fe::ShapeMesh m = fe::bikeBody(i);
        Body b;
        for (const Vec3& p : m.positions) {
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
        }
        b.vertices = m.positions.size();
        shapes.insert({b.vertices, b.hi.z - b.lo.z});
        bodies.push_back(b);
    }
    EXPECT_EQ(shapes.size(), 5u) << "two bikes share a body";
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const fe::BikeLook &slower = fe::bikeLook(i - 1), &faster = fe::bikeLook(i);
        EXPECT_GT(faster.wheelScale, slower.wheelScale);
        EXPECT_GT(faster.tyreWidth, slower.tyreWidth);
        EXPECT_GE(faster.exhausts.size(), slower.exhausts.size());
        EXPECT_GE(bodies[i].hi.x - bodies[i].lo.x, bodies[i - 1].hi.x - bodies[i - 1].lo.x) << "wider";
    }
    EXPECT_EQ(fe::bikeIndexOf("quad_bike"), 0);
    for (const char* other : {"quad_bike_0", "quad_bike_6", "quad_bikes", "coin", ""})
        EXPECT_EQ(fe::bikeIndexOf(other), -1) << other;
}

}  // namespace
}  // namespace dl
