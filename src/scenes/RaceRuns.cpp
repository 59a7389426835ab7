/*
 * Gives the race scene its run recorder and, when a kept run of the level can be read, a ghost
 * bike that rides it.
 */
#include "scenes/RaceRuns.h"

#include "data/Model.h"
#include "data/Records.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "race/Ghost.h"
#include "race/RunArchive.h"
#include "race/RunRecorder.h"
#include "scenes/BikeLooks.h"

namespace dl {

namespace {

// A missing path or file ends this quietly, while a file that exists but cannot be read is logged,
// and the race goes on without a ghost.
void addGhost(Scene& s, const RunArchive& archive) {
    if (!ghostOn(s.engine()) || archive.replay) return;  // the player's "Ghost" setting
    const auto path = archive.keptPath(Model::of(s.engine()).progress.level());
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return;
    std::string why;
    auto run = readRunFile(*path, why);
    if (!run) {
        s.engine().log().error("no ghost: " + why);
        return;
    }
    GameObject* o = s.createObject("Ghost");
    auto* look = o->addComponent<Renderer>();
    look->mesh = bikeMesh(run->bike);
    Material* paint = s.createMaterial("GhostPaint");
    paint->color = Ghost::kTint;
    paint->texture = "paint";
    look->materials = {paint};
    o->addComponent<Ghost>()->setRun(std::make_shared<const RunRecording>(std::move(*run)));
}

}  // namespace

// Without a RunArchive service there is no ghost, but the recorder is still added.
void addRunRecording(Scene& s) {
    if (auto* archive = s.engine().service<RunArchive>()) addGhost(s, *archive);
    s.createObject("RunRecorder")->addComponent<RunRecorder>();
}

}  // namespace dl
