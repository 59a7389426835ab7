#pragma once
// The ray test callback of the physics world: keeps the nearest hit on a
// collider whose object's layer is in the query's mask, skipping inactive
// objects, disabled colliders, the excluded body and (when asked) triggers.
// Bullet's own callbacks filter nothing of this, so a vehicle's wheels would
// see coins and finish lines. Only the physics code includes this header.

#include "platform/physics/BodyRecord.h"

namespace dl {

struct LayeredRay : btCollisionWorld::RayResultCallback {
    LayeredRay(const btVector3& from, const btVector3& to, const RayQuery& query);

    // Whether the query looks at this object at all (its layer, trigger flag, exclusion).
    static bool admits(const btCollisionObject* object, const RayQuery& query);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    const btVector3& from() const { return from_; }
    const btVector3& to() const { return to_; }

    const BodyRecord* record = nullptr;
    const Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};

private:
    btVector3 from_, to_;
    RayQuery query_;
};

}  // namespace dl
