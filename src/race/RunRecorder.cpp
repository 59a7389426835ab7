#include "race/RunRecorder.h"

#include <algorithm>

#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/RaceSlots.h"
#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/AiDriver.h"
#include "race/BuildId.h"
#include "race/RunArchive.h"

namespace dl {

void RunRecorder::created() {
    archive_ = engine().service<RunArchive>();
    replay_ = archive_ ? archive_->replay : nullptr;
    replaying = replay_ != nullptr;
    const Model& m = Model::of(engine());
    run_.build = buildId();
    run_.level = m.progress.level();
    const auto mode = levelMode(run_.level);
    run_.mode = mode ? static_cast<std::int32_t>(*mode) : 0;
    run_.bike = m.garage.selected();
    run_.seed = engine().seed();
    run_.firstRace = !m.progress.raced();
    run_.startTime = engine().time().time;
    // The spawn point has switched the chosen bike on by now.
    GameObject* player = scene().findWithTag("Player");
    bike_ = player ? player->getComponent<VehicleController>() : nullptr;
    if (!bike_) return;
    bike_->controlTap = this;
    if (replaying)
        if (auto* autopilot = player->getComponent<AiDriver>()) autopilot->setEnabled(false);
}

// --- every physics step of the player's bike ---

// Recording, the live controls are rounded to the steps the recording
// keeps; replaying, the recorded ones take their place. Either way the bike
// acts on exactly what the recording holds. The resets asked for since the
// step before are made here, at the start of the step, whether they were
// asked for by a key within a frame or a button between frames: a re-run
// makes them at the same point, so its bike is where the recorded one was
// at every pose.
void RunRecorder::step(VehicleController& v) {
    const auto k = static_cast<std::size_t>(stepsSeen++);
    StepControls s;
    if (replaying) {
        if (k < replay_->steps.size()) s = replay_->steps[k];
    } else {
        s = StepControls::of(v.throttleInput, v.brakeInput, v.steerInput, v.handbrakeInput, v.boostInput);
        s.resets = resetsAsked_;
        resetsAsked_ = 0;
        run_.steps.push_back(s);
    }
    for (int n = 0; n < s.resets; ++n) v.resetNow();
    v.throttleInput = s.throttleValue();
    v.brakeInput = s.brakeValue();
    v.steerInput = s.steerValue();
    v.handbrakeInput = s.handbrakeValue();
    v.boostInput = s.boostValue();
}

// Counted for the next step, which makes it (a replay ignores the player's).
bool RunRecorder::reset(VehicleController&) {
    if (!replaying && resetsAsked_ < 255) ++resetsAsked_;
    return false;
}

// --- every frame ---

void RunRecorder::update() {
    if (!replaying) run_.frames.push_back(engine().time().deltaTime);
}

void RunRecorder::lateUpdate() {
    clock_.tick(bike_, engine().time().deltaTime);
    // A re-run takes its poses as the race did, for `verify` to compare.
    samplePose();
    if (engine().pendingScene() && !finished_) finish();
}

// Poses fall at whole twentieths of a second on the race clock, between
// the bike's places at the ends of the frames either side.
void RunRecorder::samplePose() {
    if (!clock_.released || !bike_) return;
    const Pose now{bike_->transform().position(), bike_->transform().rotation()};
    const float t = clock_.seconds;
    while (true) {
        const float at = static_cast<float>(run_.poses.size()) / RunRecording::kPoseRate;
        if (at > t) break;
        const float span = t - lastSampleAt_;
        const float f = span > 0.f ? std::clamp((at - lastSampleAt_) / span, 0.f, 1.f) : 1.f;
        run_.poses.push_back(
            {glm::mix(lastPose_.position, now.position, f), sim::slerp(lastPose_.rotation, now.rotation, f)});
    }
    lastSampleAt_ = t;
    lastPose_ = now;
    poses = static_cast<std::int32_t>(run_.poses.size());
}

// --- the end of the race ---

void RunRecorder::finish() {
    finished_ = true;
    const RaceOutcome& outcome = RaceOutcome::of(engine());
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) {
        run_.claimed.places[k] = outcome.place(k);
        run_.claimed.times[k] = outcome.time(k);
    }
    if (!archive_) return;
    auto done = std::make_shared<const RunRecording>(run_);
    archive_->last = done;
    archive_->lastKept = false;
    if (replaying) return;
    const auto path = archive_->keptPath(run_.level);
    if (!path || !run_.finished() || !betterThanKept(*archive_)) return;
    if (!fitsRunFile(run_)) {
        engine().log().warning("the best run of level " + std::to_string(run_.level) +
                               " is too long a recording to keep (hours of frames)");
        return;
    }
    std::string why;
    if (writeRunFile(*path, run_, why)) archive_->lastKept = true;
    else engine().log().error("the best run of level " + std::to_string(run_.level) + " was not kept: " + why);
}

bool RunRecorder::betterThanKept(const RunArchive& archive) const {
    const auto path = archive.keptPath(run_.level);
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return true;
    std::string why;
    const auto kept = readRunFile(*path, why);
    // A kept file that no longer reads is replaced by a run that does.
    return !kept || !kept->finished() || run_.finishTime() < kept->finishTime();
}

void RunRecorder::fields(Fields& f) {
    f("stepsSeen", stepsSeen);
    f("replaying", replaying);
    f("poses", poses);
}

}  // namespace dl
