#pragma once
// What the physics world keeps for one Bullet object: a static collider, a
// trigger volume, or a rigid body with every collider on it and its
// children. Only the physics code includes this header.

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

struct BodyRecord {
    BodyKind kind = BodyKind::Static;
    GameObject* object = nullptr;  // the Rigidbody's object, or the collider's
    ObjectId objectId = 0;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;  // child i of a compound shape is colliders[i]
    LayerMask layers = 0;              // the layers of the colliders' objects
    std::vector<std::uint32_t> signature;
    std::uint64_t serial = 0;

    std::unique_ptr<btCollisionObject> body;  // null when the shape could not be made
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    // A wall mesh's shared edges, so that a body sliding over the seam
    // between two of its triangles meets no edge there.
    std::unique_ptr<btTriangleInfoMap> edges;

    btTransform placed = btTransform::getIdentity();  // statics and triggers: last placement
    Vec3 comOffset{0.f};                              // rigid bodies: object origin to centre of mass
    Vec3 readVelocity{0.f}, readAngular{0.f};         // rigid bodies: as last written back

    bool kinematic() const { return rigidbody && rigidbody->isKinematic; }
    bool moving() const { return kind == BodyKind::Dynamic; }
    btRigidBody* rigid() const { return kind == BodyKind::Dynamic ? static_cast<btRigidBody*>(body.get()) : nullptr; }
    // The collider a hit on child `child` of the shape belongs to.
    Collider* collider(int child) const {
        if (colliders.empty()) return nullptr;
        if (child < 0 || static_cast<std::size_t>(child) >= colliders.size()) return colliders.front();
        return colliders[static_cast<std::size_t>(child)];
    }
};

// Has contacts on this static wall mesh ignore the edges its triangles
// share (the mesh's record keeps them in `edges`). WorldContacts.cpp.
void smoothEdges(btCollisionObject& mesh);

inline BodyRecord* recordOf(const btCollisionObject* o) {
    return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

}  // namespace dl
