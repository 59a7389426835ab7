// The vehicle's wheels as the scene sees them: child objects that follow
// the suspension and spin, and skid marks where the bike drifts: one
// segment per few metres of sliding, so a mark counts distance, not time.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleSurfaces.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {

constexpr std::array<const char*, 4> kWheelNames{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr float kHalfTrack = 0.55f;      // wheel places made when the scene gives none
constexpr float kHalfBase = 0.7f;
// A rear wheel's drift angle, between where it rolls and where it goes:
// up to kDriftAngleFree the tyre's ordinary cornering slip, leaving no mark;
// the slide reaches kSlideHeard (a mark) kDriftAngleRange * kSlideHeard past it.
constexpr float kDriftAngleFree = 0.14f;   // radians, about 8 degrees
constexpr float kDriftAngleRange = 0.17f;  // radians from no slide to a full one
constexpr float kMarkLift = 0.02f;
constexpr float kMarksWhileGoingFor = 5.f;  // seconds after the last waypoint passed: sliding on the spot leaves none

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
    constexpr LayerMask kKnocks = layerBit(layers::Vehicle) | layerBit(layers::Prop);
    sinceKnock_ = rigidbody_ && touchesLayers(engine(), *rigidbody_, kKnocks) ? 0.f : sinceKnock_ + dt;
    const bool marking = marksAllowed();
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        const WheelContact& c = vehicle_->contact(w);
        const bool locked = handbrake && w >= RearLeft;
        if (!locked) spin_[w] = std::fmod(spin_[w] + c.forwardSpeed / wheelRadius * dt, 2.f * std::numbers::pi_v<float>);
        const float turn = w < RearLeft ? steer_ : 0.f;
        if (GameObject* wheel = wheels[w]) {
            wheel->transform().setLocalPosition(places_[w] + kUp * (suspensionRest - c.suspensionLength));
            wheel->transform().setLocalRotation(sim::angleAxis(turn, kUp) * sim::angleAxis(spin_[w], kRight));
        }
        if (marking) layMarks(static_cast<int>(w), c);
        else lastMark_[w] = -1;  // a strip ends where marking stops
    }
}

// Not once its race is over, nor in the seconds after a put-back or a
// knock from another bike, nor while the body scrapes a wall or has just
// left it: a bike glancing along a wall touches it on and off.
bool VehicleController::marksAllowed() const {
    if (!laysMarks) return false;
    if (sinceReset_ < kNoMarksAfterReset || sinceKnock_ < kNoMarksAfterKnock) return false;
    return offWallFor_ >= surfaces::kNoMarksOffWall;
}

// How much a wheel slides, as a drift slides: a rear wheel going sideways
// over the road at more than kDriftAngleFree off its rolling line, or
// locked under the handbrake, while the vehicle is on its way round the
// route. The front wheels roll where the rider points them, and tyres that
// merely lose grip (scrubbing wide at full lock, locking under the brake,
// spinning up from a standstill) slide along their own line: none of that
// is a drift, and it leaves no mark. Only a wheel on the road going over
// it at kMarkSpeed or more slides: a wheel up on a wall or a crawl leaves
// nothing.
float VehicleController::slipOf(int wheel, const WheelContact& c) const {
    if (wheel < RearLeft) return 0.f;
    if (!c.onGround || !(c.groundLayers & layerBit(layers::Road))) return 0.f;
    if (sim::hypot(c.forwardSpeed, c.sideSpeed) < kMarkSpeed) return 0.f;
    // Marks belong to a race: spinning round on the spot, going nowhere,
    // leaves none (on a route; without one every slide marks).
    if (waypoints && !waypoints->waypoints.empty() && sincePassed_ > kMarksWhileGoingFor) return 0.f;
    const float angle = sim::atan2(std::abs(c.sideSpeed), std::abs(c.forwardSpeed));
    const float slip = (angle - kDriftAngleFree) / kDriftAngleRange;
    return std::max(slip, controls().handbrake);
}

// A wheel that slides asks for a mark; a new strip starts no closer than
// the layer's spacing to the wheel's last mark, so a slide that flickers on
// and off does not lay a segment per step.
void VehicleController::layMarks(int wheel, const WheelContact& c) {
    const auto w = static_cast<std::size_t>(wheel);
    auto& last = lastMark_[w];
    const float slip = slipOf(wheel, c);
    if (slip < kSlideHeard || !skids_) {
        last = -1;  // the next mark starts a new strip
        return;
    }
    const Vec3 at = c.point + c.normal * kMarkLift;
    if (last < 0 && marked_[w] && glm::distance(at, lastMarkAt_[w]) < SkidMarkLayer::kMinDistance) return;
    const int index = skids_->addSkidMark(at, c.normal, std::min(slip, 1.f), last);
    if (index < 0) return;
    last = index;
    lastMarkAt_[w] = at;
    marked_[w] = true;
    ++marksLaid;
}

}  // namespace dl
