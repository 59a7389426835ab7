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
// band (twice over), and of rounding by this much more.
constexpr btScalar kEdgeTolerance = 1e-4f;
constexpr btScalar kEdgeMargin = 0.005f;  // metres
// How far past the triangle's hit, as a share of the ray, other bodies are looked for.
constexpr btScalar kBeyondHit = 0.02f;
// How many triangles either side of the kept one in the mesh's list are tried.
constexpr int kNearbyTriangles = 2;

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
        forget();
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

// The triangle the ray meets, and whether it is the whole world's answer
// so far (the other bodies aside).
struct WheelGround::Found {
    int triangle = -1;
    TriangleHit hit{btVector3(0, 0, 0), btVector3(0, 0, 0)};
};

bool WheelGround::tryTriangle(const BodyRecord& rec, int triangle, btScalar margin, const btVector3& from,
                              const btVector3& to, Found& out) const {
    if (triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= rec.meshIndices.size()) return false;
    // The triangle in the mesh's coordinates, read as Bullet's mesh walk reads it.
    btVector3 local[3], placed[3];
    const btTransform& place = rec.body->getWorldTransform();
    for (int j = 0; j < 3; ++j) {
        const auto v = static_cast<std::size_t>(rec.meshIndices[static_cast<std::size_t>(triangle) * 3 + j]);
        local[j] = btVector3(rec.meshVertices[3 * v], rec.meshVertices[3 * v + 1], rec.meshVertices[3 * v + 2]);
        placed[j] = place * local[j];
    }
    // Cheap first: the ray's start must be over the triangle.
    if (!insideFromAbove(from, placed, margin)) return false;
    const btTransform toLocal = place.inverse();
    TriangleHit tri(toLocal * from, toLocal * to, 0);
    tri.processTriangle(local, 0, triangle);
    if (!tri.hit || !insideFromAbove(from.lerp(to, tri.m_hitFraction), placed, margin)) return false;
    out.triangle = triangle;
    out.hit = tri;
    return true;
}

btScalar WheelGround::marginOf(const BodyRecord& rec) {
    for (const MeshMargin& m : margins_)
        if (m.body == rec.body.get() && m.serial == rec.serial) return m.margin;
    // Bullet's edge band reaches a ten-thousandth of a triangle's height past
    // its edges; no height is more than the mesh's longest edge.
    btScalar longest = 0;
    const std::size_t n = rec.meshIndices.size() / 3;
    for (std::size_t t = 0; t < n; ++t)
        for (int j = 0; j < 3; ++j) {
            const auto a = static_cast<std::size_t>(rec.meshIndices[t * 3 + static_cast<std::size_t>(j)]);
            const auto b = static_cast<std::size_t>(rec.meshIndices[t * 3 + static_cast<std::size_t>((j + 1) % 3)]);
            const btVector3 pa(rec.meshVertices[3 * a], rec.meshVertices[3 * a + 1], rec.meshVertices[3 * a + 2]);
            const btVector3 pb(rec.meshVertices[3 * b], rec.meshVertices[3 * b + 1], rec.meshVertices[3 * b + 2]);
            longest = std::max(longest, (pb - pa).length());
        }
    const btScalar margin = kEdgeMargin + 2.f * kEdgeTolerance * longest;
    margins_.push_back({rec.body.get(), rec.serial, margin});
    return margin;
}

bool WheelGround::fromLast(Last& last, PhysicsWorld& world, const RayQuery& query, GroundRay& ray) {
    const BodyRecord* rec = recordOf(last.body);
    if (!rec || rec->serial != last.serial || !LayeredRay::admits(last.body, query)) return false;
    const btScalar margin = marginOf(*rec);
    // The kept triangle, else one next to it in the mesh's list: a road's
    // triangles run along it in order, so the one a wheel rolls onto is
    // mostly there.
    Found found;
    bool any = false;
    for (int step = 0; step <= 2 * kNearbyTriangles && !any; ++step) {
        const int k = last.triangle + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
        any = tryTriangle(*rec, k, margin, ray.from(), ray.to(), found);
    }
    if (!any) return false;
    // The triangle's hit as the mesh walk would hand it over.
    const btTransform& place = last.body->getWorldTransform();
    btCollisionWorld::LocalShapeInfo info{0, found.triangle};
    btCollisionWorld::LocalRayResult hit(last.body, &info, place.getBasis() * found.hit.localNormal,
                                         found.hit.m_hitFraction);
    ray.addSingleResult(hit, true);
    if (ray.m_collisionObject != last.body) return false;  // its collider is switched off
    // Everything else, up to a little past the triangle: a hit there (a kerb,
    // a prop) may be nearer, and the whole ray then finds it as it always has.
    const btScalar reach = std::min<btScalar>(1, found.hit.m_hitFraction + kBeyondHit);
    GroundRay others(ray.from(), ray.from().lerp(ray.to(), reach), query);
    others.skip = last.body;
    world.dynamicsWorld().rayTest(others.from(), others.to(), others);
    if (others.collider) return false;
    last.triangle = found.triangle;
    return true;
}

}  // namespace dl
