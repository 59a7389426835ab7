#pragma once
// The camera that follows the player's vehicle. Disabling the component
// stops the following (the finish freezes it); `nextView` cycles the views:
// 0 chase, 1 far chase, 2 bonnet.
//
// Physics moves the bike in steps of 0.02 s while frames come at the
// display's rate, so the camera follows the bike's pose between its last
// two steps (`StepTrail`), one step behind, and the renderer draws every
// moving body at the same pose: the bike sits still on screen and the world
// glides past at 60, 144 or 240 frames a second alike.

#include "platform/engine/Component.h"

namespace dl {

struct StepPose {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
};

// The poses of one body at its last two physics steps seen, and the pose
// between them that a frame shows.
class StepTrail {
public:
    static constexpr float kJump = 4.f;               // metres a step: a teleport, not a drive
    static constexpr std::uint64_t kStaleSteps = 20;  // unseen this long: start afresh

    // The body's pose after physics step `step` (Time::fixedSteps).
    void record(const StepPose& now, std::uint64_t step);
    // The pose one step behind the frame's time: `steps` physics steps run
    // and `sinceStep` seconds since the last.
    StepPose at(std::uint64_t steps, float sinceStep) const;

private:
    StepPose from_, to_;
    std::uint64_t fromStep_ = 0, toStep_ = 0;
    bool seen_ = false;
};

class VehicleCamera : public Component {
public:
    std::string_view typeName() const override { return "VehicleCamera"; }
    static constexpr int kViews = 3;
    GameObject* target = nullptr;
    std::int32_t view = 0;
    float smoothing = 4.f;  // per second: how fast the chase views swing round behind a turn

    void nextView() { view = (view + 1) % kViews; }

    void lateUpdate() override;

    void fields(Fields& f) override {
        f("target", target);
        f("view", view);
        f("smoothing", smoothing);
    }

private:
    void chase(const StepPose& bike, float dt);

    StepTrail trail_;
    bool placed_ = false;
    float yaw_ = 0.f;      // the heading the camera sits behind, radians
    float aimYaw_ = 0.f;   // the heading it looks along: quicker, so it looks into a turn
    float height_ = 0.f;   // the bike's height, eased over bumps
    float pull_ = 0.f;     // 0 to 1: how far speed and nitro draw it back
};

}  // namespace dl
