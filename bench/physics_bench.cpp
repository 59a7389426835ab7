// Cost of one physics step of a race: five vehicles circling on a flat road,
// nothing else in the world.
//
//   BM_RaceStep    one 0.02 s frame: the vehicles' physics hooks (their
//                  wheel rays, drive and nitro) and the world's step
//   BM_WorldStep   the world's step alone (scene sync, Bullet, write-back,
//                  trigger contacts), the vehicles' hooks left out
//
// The vehicles drive at part throttle on full lock, so they stay on the
// road, moving, for as long as the benchmark runs.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "data/Rules.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicles/VehicleController.h"

namespace {

using namespace dl;

struct Race {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(PreferenceStore::inMemory());
    PhysicsWorld* world = nullptr;

    Race() {
        auto physics = std::make_unique<PhysicsWorld>(*engine);
        world = physics.get();
        engine->setPhysics(std::move(physics));
        engine->registerScene("Flat", [](Scene& s) {
            GameObject* road = s.createObject("Road");
            road->setLayer(layers::Road);
            road->transform().setPosition({0.f, -0.5f, 0.f});
            road->addComponent<Collider>()->size = {400.f, 1.f, 400.f};
            for (int k = 0; k < 5; ++k) {
                GameObject* v = s.createObject("Quad" + std::to_string(k));
                v->transform().setPosition({-40.f + 20.f * static_cast<float>(k), 0.f, 0.f});
                auto* vc = v->addComponent<VehicleController>();
                vc->tuning = rules::bikeTuning(k);
                vc->throttleInput = 0.4f;
                vc->steerInput = 1.f;
            }
        });
        engine->loadSceneNow("Flat");
        for (int k = 0; k < 100; ++k) engine->frame(Time::kFixedStep);  // settled and moving
    }
};

void BM_RaceStep(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.engine->frame(Time::kFixedStep);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceStep);

void BM_WorldStep(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.world->step(*race.engine->scene(), Time::kFixedStep);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldStep);

}  // namespace

BENCHMARK_MAIN();
