// Trigger contacts: after each step, the pairs of (moving body, trigger
// volume) that overlap. New pairs are reported as entries and vanished
// pairs as exits, each in object-id order so that runs repeat exactly.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {

bool penetrating(btCollisionAlgorithm& algorithm) {
    btManifoldArray manifolds;
    algorithm.getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m)
        for (int k = 0; k < manifolds[m]->getNumContacts(); ++k)
            if (manifolds[m]->getContactPoint(k).getDistance() < 0.f) return true;
    return false;
}

struct AnyPenetration : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0.f) hit = true;
        return 0;
    }
};

}  // namespace

void PhysicsWorld::findTriggerContacts(Scene& scene) {
    std::set<Pair> now;
    for (auto& [key, rec] : records_) {
        if (rec->kind != BodyKind::Trigger || !rec->body) continue;
        auto* ghost = static_cast<btGhostObject*>(rec->body.get());
        for (int n = 0; n < ghost->getNumOverlappingObjects(); ++n) {
            btCollisionObject* other = ghost->getOverlappingObject(n);
            const BodyRecord* body = recordOf(other);
            if (body && body->moving() && touching(*ghost, *other)) now.insert({body->objectId, rec->objectId});
        }
    }
    report(scene, pairs_, now, false);
    report(scene, now, pairs_, true);
    pairs_ = std::move(now);
}

// The exact test: the contact points the step's narrowphase found for the
// pair, or a fresh test when it kept none.
bool PhysicsWorld::touching(btCollisionObject& trigger, btCollisionObject& other) {
    btBroadphasePair* pair =
        world_->getPairCache()->findPair(trigger.getBroadphaseHandle(), other.getBroadphaseHandle());
    if (pair && pair->m_algorithm) return penetrating(*pair->m_algorithm);
    AnyPenetration test;
    world_->contactPairTest(&trigger, &other, test);
    return test.hit;
}

// Queues one contact for every pair of `pairs` that is not in `except`.
void PhysicsWorld::report(Scene& scene, const std::set<Pair>& pairs, const std::set<Pair>& except, bool enter) {
    for (const Pair& p : pairs) {
        if (except.count(p)) continue;
        GameObject* other = scene.findById(p.first);
        GameObject* trigger = scene.findById(p.second);
        if (other && trigger) engine_.queueTrigger(*other, *trigger, enter);
    }
}

}  // namespace dl
