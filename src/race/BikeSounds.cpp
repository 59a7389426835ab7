#include "race/BikeSounds.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

using namespace bike_sounds;

namespace {
// A move this much longer than the velocity explains is a put-back, not a knock.
constexpr float kJumpSlack = 0.5f;  // m

void setPlaying(AudioSource* s, bool on) {
    if (!s) return;
    if (on && !s->playing) s->play();
    if (!on && s->playing) s->stop();
}
}  // namespace

void BikeSounds::created() {
    if (!vehicle) vehicle = gameObject().getComponent<VehicleController>();
}

float BikeSounds::knockVolume(float dv) {
    if (!(dv >= kKnockFloor)) return 0.f;
    return std::min(1.f, dv / kKnockFull);
}

// Before the step: the velocity read now is what the last step left.
void BikeSounds::fixedUpdate() {
    if (!vehicle) return;
    const float dt = engine().time().deltaTime;
    listenForKnocks(dt);
    listenToTyres(dt);
    listenToGround();
}

// A knock is as hard as the velocity it takes away, which a wall may take
// over a few steps: the thump starts at the first step's change and grows,
// for kKnockGap, to the whole change since the knock began.
void BikeSounds::listenForKnocks(float dt) {
    const Vec3 v = vehicle->velocity();
    const Vec3 here = transform().position();
    sinceKnock_ += dt;
    const bool putBack = vehicle->resets != lastResets_ ||
                         glm::distance(here, lastPosition_) > glm::length(lastVelocity_) * dt * 2.f + kJumpSlack;
    const bool bumping = known_ && !putBack && vehicle->bumping();
    if (bumping && sinceKnock_ < kKnockGap) {
        const float whole = glm::length(v - knockFrom_);
        if (whole > lastKnock && Thump) {
            lastKnock = whole;
            Thump->volume = knockVolume(whole);
        }
    } else if (bumping) {
        const float dv = glm::length(v - lastVelocity_);
        const float volume = knockVolume(dv);
        if (volume > 0.f && Thump) {
            Thump->volume = volume;
            Thump->play();
            lastKnock = dv;
            knockFrom_ = lastVelocity_;
            ++knocks;
            sinceKnock_ = 0.f;
        }
    }
    known_ = true;
    lastVelocity_ = v;
    lastPosition_ = here;
    lastResets_ = vehicle->resets;
}

void BikeSounds::listenToTyres(float dt) {
    const float slide = vehicle->slideAmount();
    sinceSlide_ = slide >= VehicleController::kSlideHeard ? 0.f : sinceSlide_ + dt;
    const bool on = sinceSlide_ < kSkidHold;
    if (Skid && on && slide >= VehicleController::kSlideHeard) {
        const float over = (slide - VehicleController::kSlideHeard) / (1.f - VehicleController::kSlideHeard);
        Skid->volume = kSkidQuiet + (1.f - kSkidQuiet) * std::clamp(over, 0.f, 1.f);
    }
    setPlaying(Skid, on);
}

void BikeSounds::listenToGround() {
    const float share = vehicle->offRoadShare();
    const Vec3 v = vehicle->velocity();
    const float speed = glm::length(Vec2{v.x, v.z});
    const bool on = share > 0.f && speed >= kGravelSpeed;
    if (Gravel && on) {
        const float pace = std::min(1.f, speed / kGravelFullSpeed);
        Gravel->volume = share * (kGravelQuiet + (1.f - kGravelQuiet) * pace);
    }
    setPlaying(Gravel, on);
}

void BikeSounds::fields(Fields& f) {
    f("Thump", Thump);
    f("Skid", Skid);
    f("Gravel", Gravel);
    f("lastKnock", lastKnock);
    f("knocks", knocks);
}

}  // namespace dl
