// The handbrake drift. Held at speed, the rear tyres loosen and the bike
// swings round at the rate the steering asks for, while its travel follows
// the nose and the slide costs little speed: a drift, not a stop. Let go,
// the tyres take the bike back over a moment, so it straightens without a
// snap. Sliding charges the nitro.

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/DrivingFeel.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

using namespace feel;

namespace {

Vec3 flatten(Vec3 v, Vec3 up) { return v - up * glm::dot(v, up); }

// `from` turned about `up` towards `to` (both across `up`) by at most `step` radians.
Vec3 turnTowards(Vec3 from, Vec3 to, Vec3 up, float step) {
    const float angle = sim::atan2(glm::dot(glm::cross(from, to), up), glm::dot(from, to));
    const float turn = std::clamp(angle, -step, step);
    return sim::angleAxis(turn, up) * from;
}

// The travel through a slide: turned towards the nose at kDriftFollow,
// losing at most kDriftDecel of the speed it had `before` this step.
Vec3 carried(Vec3 velocity, Vec3 before, Vec3 forward, float drift, float dt) {
    const Vec3 across = flatten(velocity, kUp);
    const Vec3 nose = flatten(forward, kUp);
    const float travel = glm::length(across);
    if (travel < 0.1f || glm::length(nose) < 0.1f) return velocity;
    const Vec3 along = turnTowards(across / travel, glm::normalize(nose), kUp, kDriftFollow * drift * dt);
    const float least = glm::length(flatten(before, kUp)) - kDriftDecel * dt;
    const float kept = travel < least ? glm::mix(travel, least, drift) : travel;
    return along * kept + kUp * glm::dot(velocity, kUp);
}

}  // namespace

float VehicleController::rearGrip() const { return 1.f - (1.f - kDriftRearGrip) * drift_; }

void VehicleController::drift(float dt) {
    const Controls in = controls();
    driftBlocked_ = std::max(0.f, driftBlocked_ - dt);
    if (in.handbrake <= 0.f && drift_ <= 0.f) return;  // the usual case
    if (!driftable()) {
        // The bike is the world's to move, and stays so a moment: a bike
        // bouncing along a wall does not drift off it between the knocks.
        drift_ = 0.f;
        driftBlocked_ = kDriftBlocked;
        return;
    }
    if (driftBlocked_ > 0.f) return;
    const bool held = in.handbrake > 0.f && speed() > kDriftMinSpeed;
    drift_ = approach(drift_, held ? in.handbrake : 0.f, dt / (held ? kDriftIn : kDriftOut));
    if (drift_ <= 0.f) return;

    Vec3 spin = vehicle_->bodyAngularVelocity();
    // The swing: held, the yaw rate eases towards the steering's; let go,
    // it eases out as the drift fades, so the bike stops swinging rather
    // than spinning on its loose rear.
    const float target = held ? in.steer * kDriftYawRate * std::clamp(tuning.handling, 0.5f, 1.5f) : 0.f;
    const float response = held ? kDriftYawResponse : kDriftSettle * drift_;
    spin += kUp * ((target - glm::dot(spin, kUp)) * (1.f - sim::exp(-response * dt)));
    const Vec3 velocity = carried(vehicle_->bodyVelocity(), rigidbody_->velocity, transform().forward(), drift_, dt);
    vehicle_->setBodyMotion(velocity, spin);
    if (held) chargeFromSlide(dt);
}

// Upright with its wheels on the ground and clear of the walls: a bike
// scraping a wall or tipping over is not drifting, and swinging it round
// there would roll it.
bool VehicleController::driftable() const {
    if (wheelsOnGround() < 2 || transform().up().y < kDriftUpright) return false;
    return !wallContact_;  // the step's wall contacts, read by glanceOffWalls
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
