#pragma once
// The sounds the player's bike makes beside its engine: a thump at each
// knock against a wall, a rival or a prop, as loud as the knock was hard
// (the change of the bike's velocity while it touches one, from the step
// it began over the next kKnockGap); the tyres' squeal while they really slide (where they lay
// skid marks); and a rough gravel layer while wheels run off the road.

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class VehicleController;

namespace bike_sounds {
// A knock changes the velocity by at least kKnockFloor in one step; at
// kKnockFull or more the thump plays at full volume. Knocks closer than
// kKnockGap seconds make one thump (grinding along a wall is not a drum roll).
inline constexpr float kKnockFloor = 1.5f;  // m/s
inline constexpr float kKnockFull = 12.f;   // m/s
inline constexpr float kKnockGap = 0.15f;
// The squeal goes on for kSkidHold after the last sliding step, so a slide
// that flickers between steps is one sound.
inline constexpr float kSkidHold = 0.1f;
inline constexpr float kSkidQuiet = 0.5f;  // its volume at the lightest slide heard
// Off the road the gravel is heard from kGravelSpeed, fully from kGravelFullSpeed.
inline constexpr float kGravelSpeed = 2.f;  // m/s
inline constexpr float kGravelFullSpeed = 20.f;
inline constexpr float kGravelQuiet = 0.25f;
}  // namespace bike_sounds

class BikeSounds : public Component {
public:
    std::string_view typeName() const override { return "BikeSounds"; }

    // Scene references
    VehicleController* vehicle = nullptr;  // on this object, found at creation
    AudioSource* Thump = nullptr;          // one-shot
    AudioSource* Skid = nullptr;           // looping, played while sliding
    AudioSource* Gravel = nullptr;         // looping, played while off the road

    // State
    float lastKnock = 0.f;  // the velocity change of the last knock, m/s
    std::int32_t knocks = 0;

    void created() override;
    void fixedUpdate() override;
    void fields(Fields& f) override;

    // The thump's volume for a velocity change of `dv` m/s in one step; 0:
    // no thump.
    static float knockVolume(float dv);

private:
    void listenForKnocks(float dt);
    void listenToTyres(float dt);
    void listenToGround();
    bool known_ = false;
    Vec3 lastVelocity_{0.f}, lastPosition_{0.f};
    Vec3 knockFrom_{0.f};  // the velocity as the last knock began
    std::int32_t lastResets_ = 0;
    float sinceKnock_ = bike_sounds::kKnockGap, sinceSlide_ = bike_sounds::kSkidHold;
};

}  // namespace dl
