// The handbrake drift. Held at speed, the rear tyres loosen and the bike
// swings round at the rate the steering asks for, while its travel follows
// the nose and the slide costs little speed: a drift, not a stop. Let go,
// the tyres take the bike back over a moment, so it straightens without a
// snap. Sliding charges the nitro.

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/DrivingFeel.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

using namespace feel;

namespace {

Vec3 flatten(Vec3 v, Vec3 up) { return v - up * glm::dot(v, up); }

// `from` turned about `up` towards `to` (both across `up`) by at most `step` radians.
Vec3 turnTowards(Vec3 from, Vec3 to, Vec3 up, float step) {
    const float angle = std::atan2(glm::dot(glm::cross(from, to), up), glm::dot(from, to));
    const float turn = std::clamp(angle, -step, step);
    return glm::angleAxis(turn, up) * from;
}

}  // namespace

float VehicleController::rearGrip() const { return 1.f - (1.f - kDriftRearGrip) * drift_; }

void VehicleController::drift(float dt) {
    const Controls in = controls();
    const bool held = in.handbrake > 0.f && speed() > kDriftMinSpeed && wheelsOnGround() >= 2;
    drift_ = approach(drift_, held ? in.handbrake : 0.f, dt / (held ? kDriftIn : kDriftOut));
    if (drift_ <= 0.f) return;

    const Vec3 up = transform().up();
    Vec3 velocity = vehicle_->bodyVelocity();
    Vec3 spin = vehicle_->bodyAngularVelocity();
    // The swing: held, the yaw rate eases towards the steering's; let go,
    // it eases out as the drift fades, so the bike stops swinging rather
    // than spinning on its loose rear.
    const float yaw = glm::dot(spin, up);
    const float target = held ? in.steer * kDriftYawRate * std::clamp(tuning.handling, 0.5f, 1.5f) : 0.f;
    const float response = held ? kDriftYawResponse : kDriftSettle * drift_;
    spin += up * ((target - yaw) * (1.f - std::exp(-response * dt)));
    const Vec3 across = flatten(velocity, up);
    const Vec3 nose = flatten(transform().forward(), up);
    const float travel = glm::length(across);
    if (travel > 0.1f && glm::length(nose) > 0.1f) {
        Vec3 along = turnTowards(across / travel, glm::normalize(nose), up, kDriftFollow * drift_ * dt);
        // The slide costs at most kDriftDecel of what the bike went before this step.
        const float before = glm::length(flatten(rigidbody_->velocity, up));
        const float least = before - kDriftDecel * dt;
        const float kept = travel < least ? glm::mix(travel, least, drift_) : travel;
        velocity = along * kept + up * glm::dot(velocity, up);
    }
    vehicle_->setBodyMotion(velocity, spin);
    if (held) chargeFromSlide(dt);
}

// Real sliding, the rear wheels on the ground going sideways, tops up the nitro.
void VehicleController::chargeFromSlide(float dt) {
    float side = 0.f;
    for (int w = RearLeft; w <= RearRight; ++w) {
        const WheelContact& c = vehicle_->contact(static_cast<std::size_t>(w));
        if (c.onGround) side = std::max(side, std::abs(c.sideSpeed));
    }
    if (side >= kDriftChargeSlide) nitroReserve = std::min(kNitroMax, nitroReserve + kDriftCharge * dt);
}

}  // namespace dl
