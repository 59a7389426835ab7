// The vehicle's wheels as the scene sees them: child objects that follow
// the suspension and spin, skid marks where they slip, and the waypoint the
// vehicle was last near while on the ground.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {

constexpr std::array<const char*, 4> kWheelNames{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr float kHalfTrack = 0.55f;      // wheel places made when the scene gives none
constexpr float kHalfBase = 0.7f;
constexpr float kSkidThreshold = 0.35f;  // slip at which a wheel marks the road
constexpr float kSideSlipFree = 1.5f;    // m/s of sideways sliding that leaves no mark
constexpr float kSideSlipRange = 3.f;
constexpr float kMarkLift = 0.02f;

}  // namespace

void VehicleController::makeWheels() {
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        if (!wheels[w]) wheels[w] = gameObject().findChild(kWheelNames[w]);
        if (!wheels[w]) {
            wheels[w] = scene().createObject(kWheelNames[w], &gameObject());
            const float x = w % 2 == 0 ? -kHalfTrack : kHalfTrack;
            const float z = w < RearLeft ? kHalfBase : -kHalfBase;
            wheels[w]->transform().setLocalPosition({x, wheelRadius, z});
        }
        places_[w] = wheels[w]->transform().localPosition();
    }
    skids_ = &SkidMarkLayer::findOrCreate(scene());
}

bool VehicleController::wheelOnGround(int wheel) const {
    return vehicle_ && vehicle_->attached() && wheel >= 0 && wheel < 4 &&
           vehicle_->contact(static_cast<std::size_t>(wheel)).onGround;
}

int VehicleController::wheelsOnGround() const {
    int n = 0;
    for (int w = 0; w < 4; ++w) n += wheelOnGround(w) ? 1 : 0;
    return n;
}

void VehicleController::moveWheels(float dt) {
    const bool handbrake = controls().handbrake > 0.f;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        const WheelContact& c = vehicle_->contact(w);
        const bool locked = handbrake && w >= RearLeft;
        if (!locked) spin_[w] = std::fmod(spin_[w] + c.forwardSpeed / wheelRadius * dt, 2.f * std::numbers::pi_v<float>);
        const float turn = w < RearLeft ? steer_ : 0.f;
        if (GameObject* wheel = wheels[w]) {
            wheel->transform().setLocalPosition(places_[w] + kUp * (suspensionRest - c.suspensionLength));
            wheel->transform().setLocalRotation(glm::angleAxis(turn, kUp) * glm::angleAxis(spin_[w], kRight));
        }
        layMarks(static_cast<int>(w), c);
    }
}

// How much a wheel slides: the tyre past its grip, the bike sliding
// sideways, the locked rear under the handbrake, or wheelspin at a launch.
float VehicleController::slipOf(int wheel, const WheelContact& c) const {
    if (!c.onGround) return 0.f;
    const Controls in = controls();
    const bool rear = wheel >= RearLeft;
    const float v = std::abs(speed());
    float slip = (1.f - c.grip) * 2.f;
    slip = std::max(slip, (std::abs(c.sideSpeed) - kSideSlipFree) / kSideSlipRange);
    if (rear && in.handbrake > 0.f && v > 3.f) slip = std::max(slip, in.handbrake);
    if (rear && in.throttle >= 0.9f && v < 4.f) slip = std::max(slip, 0.5f);
    return slip;
}

void VehicleController::layMarks(int wheel, const WheelContact& c) {
    auto& last = lastMark_[static_cast<std::size_t>(wheel)];
    const float slip = slipOf(wheel, c);
    if (slip < kSkidThreshold || !skids_) {
        last = -1;  // the next mark starts a new strip
        return;
    }
    const int index = skids_->addSkidMark(c.point + c.normal * kMarkLift, c.normal, std::min(slip, 1.f), last);
    if (index >= 0) last = index;
}

void VehicleController::trackWaypoint() {
    if (!waypoints) return;
    const Vec3 here = transform().position();
    float best = INFINITY;
    const auto& list = waypoints->waypoints;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[k]) continue;
        const Vec3 d = list[k]->transform().position() - here;
        const float dd = d.x * d.x + d.z * d.z + d.y * d.y * 4.f;  // height counts more: not the road below a bridge
        if (dd < best) {
            best = dd;
            lastWaypoint = static_cast<std::int32_t>(k);
        }
    }
}

}  // namespace dl
