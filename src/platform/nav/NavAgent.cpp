#include "platform/nav/NavAgent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace dl {

bool NavAgent::isOnNavMesh() const {
    // Over the road when a short ray down from just above the agent meets it.
    // The answer holds while the agent stays within a couple of metres of
    // where it was last asked (the road is far wider), so most asks cast nothing.
    const Vec3 at = transform().position();
    if (checked_ && glm::length(at - checkedAt_) < kRecheckDistance) return onMesh_;
    auto hit = raycast(engine(), at + Vec3{0.f, 2.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, layerBit(layers::Road));
    checked_ = true;
    checkedAt_ = at;
    onMesh_ = hit.has_value();
    return onMesh_;
}

}  // namespace dl
