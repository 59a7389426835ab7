#include "platform/nav/NavAgent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace dl {

bool NavAgent::isOnNavMesh() const {
    // Over the road when a short ray down from just above the agent meets it.
    const Vec3 from = transform().position() + Vec3{0.f, 2.f, 0.f};
    auto hit = raycast(engine(), from, {0.f, -1.f, 0.f}, 10.f, layerBit(layers::Road));
    return hit.has_value();
}

}  // namespace dl
