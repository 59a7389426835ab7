/*
 * Turns a collider's box or mesh into a Bullet shape, with the scale worked into the extents or
 * vertices instead of set on the shape. A mesh must pass validMesh before either builder reads its
 * indices or points. Triangle shapes point into arrays held by the BodyRecord, so those must stay
 * in place while the shape is in use.
 */
#include "platform/physics/ColliderShapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"

namespace dl {

namespace {

constexpr float kMinExtent = 0.005f;

std::unique_ptr<btCollisionShape> boxShape(const Collider& c, Vec3 scale) {
    // Bullet takes half extents: size 4 at scale -0.5 gives 1, and a flat side of 0 becomes 0.005.
    const Vec3 half = glm::max(glm::abs(c.size * scale) * 0.5f, Vec3{kMinExtent});
    return std::make_unique<btBoxShape>(bt::vec(half));
}

bool validMesh(const Collider& c) {
    if (c.vertices.empty() || c.indices.empty() || c.indices.size() % 3 != 0) return false;
    for (std::uint32_t i : c.indices)
        if (i >= c.vertices.size()) return false;
    return true;
}

std::unique_ptr<btCollisionShape> hullShape(const Collider& c, Vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    // `false` puts off the bounds update, which is then done once for all the points.
    for (Vec3 v : c.vertices) hull->addPoint(bt::vec((v - c.center) * scale), false);
    hull->recalcLocalAabb();
    return hull;
}

std::unique_ptr<btCollisionShape> triangleShape(const Collider& c, Vec3 scale, BodyRecord& rec) {
    rec.meshVertices.clear();
    for (Vec3 v : c.vertices) {
        // Relative to the centre before scaling: x = 3 with centre 1 and scale 2 gives 4.
        const Vec3 p = (v - c.center) * scale;
        rec.meshVertices.insert(rec.meshVertices.end(), {p.x, p.y, p.z});
    }
    rec.meshIndices.assign(c.indices.begin(), c.indices.end());
    // Bullet keeps these pointers and copies nothing, so both arrays are filled first and must not
    // be resized afterwards.
    rec.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(rec.meshIndices.size() / 3), rec.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(c.vertices.size()), rec.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
    // Walls, which bodies slide along, are seamless; floors keep Bullet's own contacts.
    if (rec.layers & layerBit(layers::Wall)) {
        // Needs `rec.layers` set before makeShape is called. The shape only points to this map, so
        // the record owns it.
        rec.edges = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(shape.get(), rec.edges.get());
    }
    return shape;
}

}  // namespace

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3 scale, bool onRigidBody,
                                            BodyRecord& rec, Log& log) {
    if (c.shape == ShapeKind::Box) return boxShape(c, scale);
    if (!validMesh(c)) {
        log.warning("Collider on '" + c.gameObject().name() +
                    "': the mesh has no whole triangles or an index out of range; it does not collide");
        return nullptr;
    }
    return onRigidBody ? hullShape(c, scale) : triangleShape(c, scale, rec);
}

}  // namespace dl
