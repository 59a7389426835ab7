// Contacts. On walls they are made as if the edges the wall's triangles
// share were not there: a box sliding along a wall of many quads meets no
// seam. And which layers a moving body touches: the contact points the last
// step's narrowphase kept between it and other objects. A vehicle asks this
// to tell a bike pressed against a wall from one sliding free, and where the
// wall faces so that it can glance off it.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {

constexpr float kTouchGap = 0.02f;  // metres: a contact point this close still touches

bool anyTouch(const btPersistentManifold& m) {
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() < kTouchGap) return true;
    return false;
}

bool isTriangle(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
}

// The contact as seen from the other body.
void swapSides(btManifoldPoint& cp) {
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_partId0, cp.m_partId1);
    std::swap(cp.m_index0, cp.m_index1);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// Bullet calls this for every new contact with an object flagged for it.
// The edge fix takes the triangle as the contact's second body; a
// manifold may hold the mesh first, so that contact is turned round for it.
// Walls are single quads seen from either side: both sides count.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int partId0, int index0,
                    const btCollisionObjectWrapper* second, int partId1, int index1) {
    constexpr int kBothSides = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;
    if (isTriangle(second)) {
        btAdjustInternalEdgeContacts(cp, second, first, partId1, index1, kBothSides);
    } else if (isTriangle(first)) {
        swapSides(cp);
        btAdjustInternalEdgeContacts(cp, first, second, partId0, index0, kBothSides);
        swapSides(cp);
    }
    return true;
}

}  // namespace

void smoothEdges(btCollisionObject& mesh) {
    // Bullet's hook is one for the whole process: set once, however many
    // worlds on however many threads ask for it.
    static const bool hooked = (gContactAddedCallback = onContactAdded, true);
    (void)hooked;
    mesh.setCollisionFlags(mesh.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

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

ContactSummary PhysicsWorld::contacts(const Rigidbody& rb, LayerMask mask) const {
    ContactSummary out;
    const btRigidBody* body = bodyOf(rb).body;
    if (!body) return out;
    btVector3 normal(0, 0, 0), point(0, 0, 0);
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        const bool first = m.getBody0() == body;
        const btCollisionObject* other = first ? m.getBody1() : m.getBody1() == body ? m.getBody0() : nullptr;
        const BodyRecord* rec = recordOf(other);
        if (!rec || !(rec->layers & mask)) continue;
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            if (p.getDistance() >= kTouchGap) continue;
            // Bullet's normal is on the second body, pointing at the first.
            normal += first ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            point += first ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            ++out.points;
        }
    }
    if (out.points == 0) return out;
    out.point = bt::vec(point / static_cast<btScalar>(out.points));
    if (!normal.fuzzyZero()) out.normal = bt::vec(normal.normalized());
    return out;
}

ContactSummary contactsWith(Engine& engine, const Rigidbody& rb, LayerMask mask) {
    const PhysicsWorld* world = physicsWorldOf(engine);
    return world ? world->contacts(rb, mask) : ContactSummary{};
}

bool touchesLayers(Engine& engine, const Rigidbody& rb, LayerMask mask) {
    const PhysicsWorld* world = physicsWorldOf(engine);
    return world && world->touches(rb, mask);
}

}  // namespace dl
