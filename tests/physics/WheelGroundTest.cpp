// The wheels' ground rays answered from each wheel's last triangle give the
// same race as Bullet's whole-world ray: the same drive, on the real tracks
// (road, kerbs, verge, walls, props and the other bikes), both ways.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Game.h"
#include "physics/PhysicsScenes.h"
#include "data/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/VehicleController.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

// Every wheel's contact and the bike's place may differ by this much at
// most. The kept triangle is taken only where it is Bullet's own answer,
// so the two runs agree to the bit; the band is there for a compiler that
// rounds differently.
constexpr float kPathTolerance = 0.001f;  // metres
constexpr float kFrame = 1.f / 60.f;

struct Sample {
    Vec3 player;
    std::vector<Vec3> bikes;
};

enum class Driver { Autopilot, Keys };

// Races `level` for `seconds` of game time, sampling every bike twice a
// second. With keys, the player holds the throttle and swings left and
// right every two seconds: off the line, over the kerbs and the verge,
// into the walls.
std::vector<Sample> drive(int level, Driver driver, double seconds, bool cache) {
    RaycastVehicle::setGroundCache(cache);
    auto engine = std::make_unique<Engine>(PreferenceStore::inMemory());
    installGamePhysics(*engine);
    registerGameScenes(*engine);
    engine->prefs().setInt(keys::LevelNumber, level);
    engine->onSceneLoaded([driver](Scene& s) {
        if (s.name() == "Race") setAutopilot(s, driver == Driver::Autopilot);
    });
    engine->loadSceneNow("Race");
    std::vector<Sample> out;
    const int frames = static_cast<int>(seconds / kFrame);
    for (int f = 0; f < frames && engine->scene()->name() == "Race"; ++f) {
        if (driver == Driver::Keys) {
            const bool left = (f / 120) % 2 == 0;
            engine->setKeyNow(keycode::UpArrow, true);
            engine->setKeyNow(keycode::LeftArrow, left);
            engine->setKeyNow(keycode::RightArrow, !left);
        }
        engine->frame(kFrame);
        if (f % 30 != 0) continue;
        Sample s;
        for (VehicleController* vc : engine->scene()->findObjectsOfType<VehicleController>()) {
            s.bikes.push_back(vc->transform().position());
            if (vc->gameObject().tag() == "Player") s.player = vc->transform().position();
        }
        out.push_back(s);
    }
    RaycastVehicle::setGroundCache(true);
    return out;
}

float furthestApart(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    float worst = a.size() == b.size() ? 0.f : INFINITY;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].bikes.size() != b[i].bikes.size()) return INFINITY;
        worst = std::max(worst, glm::length(a[i].player - b[i].player));
        for (std::size_t k = 0; k < a[i].bikes.size(); ++k)
            worst = std::max(worst, glm::length(a[i].bikes[k] - b[i].bikes[k]));
    }
    return worst;
}

TEST(WheelGround, TheKeptTriangleDrivesTheSameRaceAsTheWholeRay) {
    struct Case {
        int level;
        Driver driver;
        double seconds;
    };
    // A whole race on the autopilot, and a wild drive by keys, on tracks of
    // different kinds.
    const Case cases[] = {
        {1, Driver::Autopilot, 90.0}, {1, Driver::Keys, 40.0}, {6, Driver::Keys, 40.0}, {14, Driver::Keys, 40.0}};
    for (const Case& c : cases) {
        const auto kept = drive(c.level, c.driver, c.seconds, true);
        const auto whole = drive(c.level, c.driver, c.seconds, false);
        ASSERT_GT(kept.size(), 20u) << "level " << c.level;
        EXPECT_LE(furthestApart(kept, whole), kPathTolerance) << "level " << c.level;
        // The keys drive leaves the line it started on.
        if (c.driver == Driver::Keys) {
            EXPECT_GT(glm::length(kept.back().player - kept.front().player), 20.f);
        }
    }
}

// A mesh floor of four big triangles with a kerb across the way, lying on
// one of them: a box, a mesh of its own, or a heavy loose plank (a rigid
// body on the road's layer). The kept triangle is under the kerb too, so
// only the check for other bodies finds the kerb nearer and lifts the wheels.
enum class Kerb { Box, Mesh, Plank };

std::vector<float> overTheKerb(Kerb kerb, bool cache) {
    RaycastVehicle::setGroundCache(cache);
    test::PhysicsBench bench;
    VehicleController* vc = nullptr;
    bench.load("Kerb", [&](Scene& s) {
        GameObject* floor = s.createObject("Floor");
        floor->setLayer(layers::Road);
        auto* c = floor->addComponent<Collider>();
        c->shape = ShapeKind::Mesh;
        c->vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}, {0, 0, 0}};
        c->indices = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
        if (kerb == Kerb::Box) {
            test::box(s, "Kerb", {0.f, 0.1f, -20.f}, {8.f, 0.2f, 1.5f}, layers::Road);
        } else if (kerb == Kerb::Plank) {
            Rigidbody* plank = test::dynamicBox(s, "Kerb", {0.f, 0.1f, -20.f}, {8.f, 0.2f, 1.5f}, 2000.f);
            plank->gameObject().setLayer(layers::Road);
        } else {
            GameObject* k = s.createObject("Kerb");
            k->setLayer(layers::Road);
            auto* m = k->addComponent<Collider>();
            m->shape = ShapeKind::Mesh;
            m->vertices = {{-4, 0, -20.75f},    {4, 0, -20.75f},    {4, 0, -19.25f},    {-4, 0, -19.25f},
                           {-4, 0.2f, -20.75f}, {4, 0.2f, -20.75f}, {4, 0.2f, -19.25f}, {-4, 0.2f, -19.25f}};
            m->indices = {4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 2, 6, 1, 6, 5};
        }
        vc = test::vehicle(s, "Quad", {-3.f, 0.f, -40.f});
    });
    bench.stepSeconds(0.5);
    vc->throttleInput = 1.f;
    std::vector<float> path;
    for (int k = 0; k < 200; ++k) {
        bench.steps(1);
        const Vec3 p = vc->transform().position();
        path.insert(path.end(), {p.x, p.y, p.z});
    }
    RaycastVehicle::setGroundCache(true);
    return path;
}

TEST(WheelGround, AKerbOnTheKeptTriangleStillLiftsTheWheels) {
    for (Kerb kerb : {Kerb::Box, Kerb::Mesh, Kerb::Plank}) {
        const char* what = kerb == Kerb::Box ? "box" : kerb == Kerb::Mesh ? "mesh" : "plank";
        const auto kept = overTheKerb(kerb, true), whole = overTheKerb(kerb, false);
        ASSERT_EQ(kept.size(), whole.size());
        float worst = 0.f, highest = -INFINITY, lowest = INFINITY;
        for (std::size_t i = 0; i < kept.size(); ++i) worst = std::max(worst, std::abs(kept[i] - whole[i]));
        for (std::size_t i = 1; i < kept.size(); i += 3) {
            highest = std::max(highest, kept[i]);
            lowest = std::min(lowest, kept[i]);
        }
        EXPECT_LE(worst, kPathTolerance) << what;
        // It went over the kerb: its place along the way is past it, and it rose.
        EXPECT_GT(kept.back(), -15.f) << what;
        EXPECT_GT(highest - lowest, 0.08f) << what;
    }
}

}  // namespace
}  // namespace dl
