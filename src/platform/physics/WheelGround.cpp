#include "platform/physics/WheelGround.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {

std::atomic<bool> gEnabled{true};

// Bullet takes a hit within a ten-thousandth of a triangle's height past its
// edges; the kept triangle must hold the ray clear of every neighbour's such
// band, and of rounding, by this much more.
constexpr btScalar kEdgeTolerance = 1e-4f;
constexpr btScalar kEdgeMargin = 0.005f;  // metres
// How far past the triangle's hit, as a share of the ray, other bodies are looked for.
constexpr btScalar kBeyondHit = 0.02f;

// One triangle tested as Bullet's mesh walk tests each one.
struct TriangleHit : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hit = true;
        localNormal = normal;
        m_hitFraction = fraction;
        return fraction;
    }
    bool hit = false;
    btVector3 localNormal{0, 1, 0};
};

// Whether `p`, seen from above, lies inside the triangle a b c by `margin`.
bool insideFromAbove(const btVector3& p, const btVector3 (&t)[3], btScalar margin) {
    const btScalar area = (t[1].x() - t[0].x()) * (t[2].z() - t[0].z()) - (t[1].z() - t[0].z()) * (t[2].x() - t[0].x());
    if (std::abs(area) < 1e-6f) return false;
    const btScalar turn = area > 0 ? 1.f : -1.f;
    for (int e = 0; e < 3; ++e) {
        const btVector3& a = t[e];
        const btVector3& b = t[(e + 1) % 3];
        const btScalar ex = b.x() - a.x(), ez = b.z() - a.z();
        const btScalar length = std::sqrt(ex * ex + ez * ez);
        const btScalar side = turn * (ex * (p.z() - a.z()) - ez * (p.x() - a.x()));
        if (side < margin * length) return false;
    }
    return true;
}

// The clearance a mesh's triangles need: its neighbours' tolerance bands
// reach no further than a ten-thousandth of the mesh's own size.
btScalar marginOf(const btCollisionObject& body) {
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    return kEdgeMargin + 2.f * kEdgeTolerance * (hi - lo).length();
}

}  // namespace

bool GroundRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (proxy->m_clientObject == skip) return false;
    return LayeredRay::needsCollision(proxy);
}

btScalar GroundRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const btScalar kept = LayeredRay::addSingleResult(r, normalInWorldSpace);
    if (m_collisionObject == r.m_collisionObject && kept == r.m_hitFraction)
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return kept;
}

void WheelGround::setEnabled(bool on) { gEnabled = on; }
bool WheelGround::enabled() { return gEnabled; }

GroundRay WheelGround::cast(std::size_t wheel, PhysicsWorld& world, const btVector3& from, const btVector3& to,
                            const RayQuery& query) {
    if (world.releases() != releases_) {
        last_.clear();
        releases_ = world.releases();
    }
    if (last_.size() <= wheel) last_.resize(wheel + 1);
    Last& last = last_[wheel];
    if (last.body && enabled()) {
        GroundRay ray(from, to, query);
        if (fromLast(last, world, query, ray)) return ray;
    }
    GroundRay ray(from, to, query);
    world.dynamicsWorld().rayTest(from, to, ray);
    last = Last{};
    const BodyRecord* rec = ray.record;
    if (rec && rec->kind == BodyKind::Static && ray.triangle >= 0 && rec->body &&
        rec->body->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
        static_cast<std::size_t>(ray.triangle) * 3 + 2 < rec->meshIndices.size())
        last = Last{ray.m_collisionObject, rec->serial, ray.triangle};
    return ray;
}

bool WheelGround::fromLast(const Last& last, PhysicsWorld& world, const RayQuery& query, GroundRay& ray) const {
    const BodyRecord* rec = recordOf(last.body);
    if (!rec || rec->serial != last.serial || !LayeredRay::admits(last.body, query)) return false;
    // The triangle in the mesh's coordinates, read as Bullet's mesh walk reads it.
    btVector3 local[3], placed[3];
    const btTransform& place = last.body->getWorldTransform();
    for (int j = 0; j < 3; ++j) {
        const auto v = static_cast<std::size_t>(rec->meshIndices[static_cast<std::size_t>(last.triangle) * 3 + j]);
        local[j] = btVector3(rec->meshVertices[3 * v], rec->meshVertices[3 * v + 1], rec->meshVertices[3 * v + 2]);
        placed[j] = place * local[j];
    }
    const btTransform toLocal = place.inverse();
    TriangleHit tri(toLocal * ray.from(), toLocal * ray.to(), ray.m_flags);
    tri.m_hitFraction = ray.m_closestHitFraction;
    tri.processTriangle(local, 0, last.triangle);
    if (!tri.hit) return false;
    const btScalar margin = marginOf(*last.body);
    const btVector3 at = ray.from().lerp(ray.to(), tri.m_hitFraction);
    if (!insideFromAbove(ray.from(), placed, margin) || !insideFromAbove(at, placed, margin)) return false;
    // The triangle's hit as the mesh walk would hand it over.
    btCollisionWorld::LocalShapeInfo info{0, last.triangle};
    btCollisionWorld::LocalRayResult hit(last.body, &info, place.getBasis() * tri.localNormal, tri.m_hitFraction);
    ray.addSingleResult(hit, true);
    if (ray.m_collisionObject != last.body) return false;  // its collider is switched off
    // Everything else, up to a little past the triangle: a hit there (a kerb,
    // a prop) may be nearer, and the whole ray then finds it as it always has.
    const btScalar reach = std::min<btScalar>(1, tri.m_hitFraction + kBeyondHit);
    GroundRay others(ray.from(), ray.from().lerp(ray.to(), reach), query);
    others.skip = last.body;
    world.dynamicsWorld().rayTest(others.from(), others.to(), others);
    return others.collider == nullptr;
}

}  // namespace dl
