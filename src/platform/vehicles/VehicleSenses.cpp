// What the vehicle feels, read from its last physics step for the sounds
// that follow it: how hard its tyres slide, how much of it is off the road,
// how fast it goes and whether it is knocking into something.

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

float VehicleController::slideAmount() const {
    if (!vehicle_ || !vehicle_->attached() || !marksAllowed()) return 0.f;
    float most = 0.f;
    for (int w = 0; w < 4; ++w) most = std::max(most, slipOf(w, vehicle_->contact(static_cast<std::size_t>(w))));
    return std::clamp(most, 0.f, 1.f);
}

// The wheels feel only the road and the walls, so a wheel that finds
// nothing under it while the others stand on the road hangs over the verge
// (or a kerb's edge); with none on anything, a body resting on other
// ground (grass, a verge) is all off. A bike in the air is on nothing.
float VehicleController::offRoadShare() const {
    if (!vehicle_ || !vehicle_->attached()) return 0.f;
    constexpr int kStanding = 2;  // wheels on the ground for the rest to be hanging, not flying
    int grounded = 0, off = 0;
    for (std::size_t w = 0; w < 4; ++w) {
        const WheelContact& c = vehicle_->contact(w);
        if (!c.onGround) continue;
        ++grounded;
        if (!(c.groundLayers & layerBit(layers::Road))) ++off;
    }
    if (grounded >= kStanding) return static_cast<float>(off + 4 - grounded) / 4.f;
    if (grounded > 0) return static_cast<float>(off) / static_cast<float>(grounded);
    constexpr LayerMask kRough = layerBit(layers::Default);
    return rigidbody_ && touchesLayers(engine(), *rigidbody_, kRough) ? 1.f : 0.f;
}

Vec3 VehicleController::velocity() const {
    const auto* body = rigidbody_ ? rigidbody_ : gameObject().getComponent<Rigidbody>();
    return body ? body->velocity : Vec3{0.f};
}

bool VehicleController::bumping() const {
    const auto* body = rigidbody_ ? rigidbody_ : gameObject().getComponent<Rigidbody>();
    constexpr LayerMask kHard = layerBit(layers::Wall) | layerBit(layers::Vehicle) | layerBit(layers::Prop);
    return body && touchesLayers(engine(), *body, kHard);
}

}  // namespace dl
