#pragma once
// Records the race as the player drives it: each frame's time, the
// controls the player's bike acts on in each physics step (the keys, the
// on-screen controls or the autopilot, whichever drove it) and the resets
// asked for, and the bike's pose 20 times a second from the start release.
// When the race leaves the scene with the player finished faster than the
// level's kept run (or with none kept), the recording becomes the kept run.
//
// In a replay it works the other way round: the bike acts on the recorded
// controls, step by step, and on the recorded resets, and the player's own
// controls are ignored; the poses are taken all the same, for `verify` to
// compare with the recorded ones.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/vehicles/VehicleController.h"
#include "race/RaceClock.h"
#include "race/RunRecording.h"

namespace dl {

struct RunArchive;

class RunRecorder : public Component, public ControlTap {
public:
    std::string_view typeName() const override { return "RunRecorder"; }

    // State, for tools
    std::int32_t stepsSeen = 0;  // physics steps of the player's bike so far
    std::int32_t poses = 0;      // poses recorded so far
    bool replaying = false;

    void created() override;
    void update() override;
    void lateUpdate() override;
    void fields(Fields& f) override;

    // ControlTap
    void step(VehicleController& vehicle) override;
    bool reset(VehicleController& vehicle) override;

    const RunRecording& recording() const { return run_; }

private:
    void samplePose();
    void finish();
    bool betterThanKept(const RunArchive& archive) const;

    RunArchive* archive_ = nullptr;
    VehicleController* bike_ = nullptr;
    RunRecording run_;
    std::shared_ptr<const RunRecording> replay_;
    std::uint8_t resetsAsked_ = 0;
    RaceClock clock_;
    float lastSampleAt_ = 0.f;
    Pose lastPose_;
    bool finished_ = false;
};

}  // namespace dl
