// What the vehicle feels, read from its last physics step for the sounds
// that follow it: how hard its tyres slide, how fast it goes and whether it is knocking into something.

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
