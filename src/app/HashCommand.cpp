/*
 * Plays one race for a given level and seed and writes hashes of its physics bodies. The level and
 * progress go into the model before the race scene is loaded; after that the loop alternates one
 * fixed step with one hash.
 */
#include "app/HashCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

#include "app/Game.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldHash.h"

namespace dl {

namespace {

constexpr float kStep = 0.02f;        // one physics step a frame, as the balance races
constexpr int kLongestRace = 20'000;  // frames: 400 s of game time, past the race clock's 300 s

bool inRace(const Engine& e) { return e.scene() && e.scene()->name() == "Race"; }

bool playerFinished(Engine& e) { return RaceOutcome::of(e).playerTime() > 0.f; }

}  // namespace

int printRaceHashes(const HashOptions& o, std::ostream& out, std::ostream& err) {
    if (!levelMode(o.level)) {
        err << fmt::format("dustline hash: no level {} (1 to {})\n", o.level, kLevelCount);
        return 2;
    }
    const std::unique_ptr<Engine> made = assembleEngine({o.seed, {}, true});
    Engine& engine = *made;
    Model& model = Model::of(engine);
    model.progress.setLevel(o.level);
    model.progress.setRaced(true);  // a later race: the start lights, not the instructions
    engine.loadSceneNow("Race");
    // The cast gives null both for an engine with no physics and for physics of another kind, so
    // one test covers them.
    auto* world = dynamic_cast<PhysicsWorld*>(engine.physics());
    if (!world || !inRace(engine)) {
        err << "dustline hash: the race has no physics world\n";
        return 2;
    }
    out << fmt::format("level {} seed {}\n", o.level, o.seed);
    const int last = o.frames > 0 ? o.frames : kLongestRace;
    int frame = 0;
    WorldHash h = hashBodies(*world);
    while (frame < last && inRace(engine)) {
        engine.frame(kStep);
        // A frame that leaves the race is neither counted nor hashed, so the end line shows the
        // last frame spent in it. With 60 frames asked for and reached, lines come after frames 1
        // and 50, then the end line for 60.
        if (!inRace(engine)) break;
        ++frame;
        h = hashBodies(*world);
        if (std::find(std::begin(kHashFrames), std::end(kHashFrames), frame) != std::end(kHashFrames))
            out << fmt::format("frame {:<6} bodies {:<3} {:016x}\n", frame, h.bodies, h.hash);
        if (o.frames == 0 && playerFinished(engine)) break;
    }
    out << fmt::format("end {:<8} bodies {:<3} {:016x}\n", frame, h.bodies, h.hash);
    return 0;
}

}  // namespace dl
