// A race, headless, on one core.
//
//   BM_ClassicRace   a whole Classic race of five vehicles (level 1, the
//                    player on the autopilot), from the race scene's load to
//                    the loading of "Ending"; reports simulated seconds per
//                    wall second
//   BM_RaceStep      one 0.02 s frame in the middle of that race: physics
//                    hooks (wheel rays, drive, nitro, the trackers' six rays
//                    and waypoints), the world step, triggers, every game hook
//   BM_BareStep      the same frame with every game component switched off:
//                    only the physics world and the vehicle package (the
//                    vehicles and their drivers), so the game's share shows
//
//   build/bench/race_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "app/Game.h"
#include "data/Model.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace {

using namespace dl;
constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<Engine> raceEngine() {
    auto engine = assembleEngine({1, {}, true});
    Model::of(*engine).progress.setLevel(1);
    return engine;
}

void BM_ClassicRace(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        auto engine = raceEngine();
        engine->loadSceneNow("Race");
        const auto start = std::chrono::steady_clock::now();
        const double t0 = engine->time().time;
        while (engine->scene()->name() == "Race") engine->frame(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine->time().time - t0;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassicRace)->Unit(benchmark::kMillisecond)->Iterations(5);

// The race 30 s in: every vehicle released and driving.
std::unique_ptr<Engine> midRace(bool bare) {
    auto engine = raceEngine();
    engine->loadSceneNow("Race");
    for (int i = 0; i < 30 * 60; ++i) engine->frame(kFrame);
    if (bare) {
        // The platform's own components stay; the game's are switched off.
        static const std::set<std::string_view> platform = {
            "VehicleController", "AiDriver", "Rigidbody", "Collider", "WaypointContainer", "SkidMarkLayer",
            "Renderer", "AudioSource", "Canvas", "Text", "Image", "Button", "MobileControls", "VehicleCamera",
            "NavAgent"};
        for (const auto& o : engine->scene()->objects())
            for (const auto& c : o->components())
                if (!platform.count(c->typeName())) c->setEnabled(false);
        for (auto* vc : engine->scene()->findObjectsOfType<VehicleController>()) vc->canControl = true;
    }
    return engine;
}

void stepBench(benchmark::State& state, bool bare) {
    auto engine = midRace(bare);
    for (auto _ : state) engine->frame(Time::kFixedStep);
    state.SetItemsProcessed(state.iterations());
}
void BM_RaceStep(benchmark::State& state) { stepBench(state, false); }
void BM_BareStep(benchmark::State& state) { stepBench(state, true); }
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond)->Iterations(1500);
BENCHMARK(BM_BareStep)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
