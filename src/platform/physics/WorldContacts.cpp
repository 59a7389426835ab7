// Which layers a moving body touches: the contact points the last step's
// narrowphase kept between it and other objects. A vehicle asks this to
// tell a bike pressed against a wall from one sliding free.

#include "platform/physics/BodyRecord.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {

constexpr float kTouchGap = 0.02f;  // metres: a contact point this close still touches

bool anyTouch(const btPersistentManifold& m) {
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() < kTouchGap) return true;
    return false;
}

}  // namespace

bool PhysicsWorld::touches(const Rigidbody& rb, LayerMask mask) const {
    const btRigidBody* body = bodyOf(rb).body;
    if (!body) return false;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m.getBody0() == body ? m.getBody1() : m.getBody1() == body ? m.getBody0() : nullptr;
        const BodyRecord* rec = recordOf(other);
        if (rec && (rec->layers & mask) && anyTouch(m)) return true;
    }
    return false;
}

bool touchesLayers(Engine& engine, const Rigidbody& rb, LayerMask mask) {
    const PhysicsWorld* world = physicsWorldOf(engine);
    return world && world->touches(rb, mask);
}

}  // namespace dl
