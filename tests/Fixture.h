#pragma once
// A small test bench: an engine on an in-memory store, scenes registered by
// the test, frames stepped with an explicit frame time.

#include <functional>
#include <memory>
#include <string>

#include "data/RaceOutcome.h"
#include "platform/engine/Engine.h"

namespace dl::test {

struct Bench {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(PreferenceStore::inMemory());

    Bench() { RaceOutcome::install(*engine); }

    Scene& load(const std::string& name, SceneBuilder build) {
        engine->registerScene(name, std::move(build));
        engine->loadSceneNow(name);
        return *engine->scene();
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void seconds(double s, float dt = 1.f / 60.f) {
        const int n = static_cast<int>(s / dt + 0.5);
        frames(n, dt);
    }
    PreferenceStore& prefs() { return engine->prefs(); }
    RaceOutcome& outcome() { return RaceOutcome::of(*engine); }
};

}  // namespace dl::test
