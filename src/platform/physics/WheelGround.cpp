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
// How far above and below a kept triangle other static meshes are looked
// for; a ray starting further off than this checks them every time.
constexpr btScalar kClearHeight = 3.f;  // metres

// The signed distance of `p` from the line through a b, seen from above,
// positive on the side of `third`.
btScalar inward(const btVector3& a, const btVector3& b, const btVector3& third, const btVector3& p) {
    const btScalar ex = b.x() - a.x(), ez = b.z() - a.z();
    const btScalar length = std::sqrt(ex * ex + ez * ez);
    if (length < 1e-6f) return 0;
    auto side = [&](const btVector3& q) { return (ex * (q.z() - a.z()) - ez * (q.x() - a.x())) / length; };
    return side(third) >= 0 ? side(p) : -side(p);
}

// Whether the triangle u, seen from above, keeps out of t shrunk by
// `margin`: a separating line along one of their edges.
bool apartFromAbove(const btVector3 (&t)[3], const btVector3 (&u)[3], btScalar margin) {
    for (int e = 0; e < 3; ++e) {
        const btVector3 &a = t[e], &b = t[(e + 1) % 3], &c = t[(e + 2) % 3];
        btScalar reach = -INFINITY;
        for (const btVector3& p : u) reach = std::max(reach, inward(a, b, c, p));
        if (reach < margin) return true;
    }
    for (int e = 0; e < 3; ++e) {
        const btVector3 &a = u[e], &b = u[(e + 1) % 3];
        const btScalar ex = b.x() - a.x(), ez = b.z() - a.z();
        if (ex * ex + ez * ez < 1e-12f) continue;
        auto side = [&](const btVector3& q) { return ex * (q.z() - a.z()) - ez * (q.x() - a.x()); };
        btScalar uLo = INFINITY, uHi = -INFINITY, tLo = INFINITY, tHi = -INFINITY;
        for (const btVector3& p : u) uLo = std::min(uLo, side(p)), uHi = std::max(uHi, side(p));
        for (const btVector3& p : t) tLo = std::min(tLo, side(p)), tHi = std::max(tHi, side(p));
        if ((uHi <= 0 && tLo > 0) || (uLo >= 0 && tHi < 0)) return true;
    }
    return false;
}

// Every triangle of one mesh inside a box: notes one that comes over or
// under the kept triangle.
struct OverOrUnder : btTriangleCallback {
    OverOrUnder(const btTransform& place, const btVector3 (&kept)[3], btScalar margin, btScalar lo, btScalar hi)
        : place(place), kept(kept), margin(margin), lo(lo), hi(hi) {}
    void processTriangle(btVector3* triangle, int, int) override {
        btVector3 u[3];
        btScalar top = -INFINITY, bottom = INFINITY;
        for (int j = 0; j < 3; ++j) {
            u[j] = place * triangle[j];
            top = std::max(top, u[j].y());
            bottom = std::min(bottom, u[j].y());
        }
        if (top < lo || bottom > hi || apartFromAbove(kept, u, margin)) return;
        found = true;
    }
    const btTransform& place;
    const btVector3 (&kept)[3];
    btScalar margin, lo, hi;
    bool found = false;
};

// The static bodies in a box, but one, that a query sees: whether a mesh
// among them has a triangle over or under the kept one, and whether any
// other comes over or under it (by its box).
struct StaticsNear : btBroadphaseAabbCallback {
    StaticsNear(const RayQuery& query, const BodyRecord& self, const btVector3 (&kept)[3], btScalar margin,
                const btVector3& lo, const btVector3& hi)
        : query(query), self(self), kept(kept), margin(margin), lo(lo), hi(hi) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const BodyRecord* rec = recordOf(object);
        if (!rec || rec == &self || rec->kind != BodyKind::Static || !LayeredRay::admits(object, query)) return true;
        if (rec->mesh) {
            const auto* shape = static_cast<const btConcaveShape*>(object->getCollisionShape());
            btVector3 localLo, localHi;
            btTransformAabb(lo, hi, 0, object->getWorldTransform().inverse(), localLo, localHi);
            OverOrUnder check(object->getWorldTransform(), kept, margin, lo.y(), hi.y());
            shape->processAllTriangles(&check, localLo, localHi);
            mesh = mesh || check.found;
        } else {
            const btVector3 &a = proxy->m_aabbMin, &b = proxy->m_aabbMax;
            const btVector3 half1[3] = {a, btVector3(b.x(), 0, a.z()), b};
            const btVector3 half2[3] = {a, b, btVector3(a.x(), 0, b.z())};
            other = other || !apartFromAbove(kept, half1, margin) || !apartFromAbove(kept, half2, margin);
        }
        return !(mesh && other);
    }
    const RayQuery& query;
    const BodyRecord& self;
    const btVector3 (&kept)[3];
    btScalar margin;
    btVector3 lo, hi;
    bool mesh = false, other = false;
};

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
    if (skipStaticMeshes) {
        const BodyRecord* rec = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (rec && rec->kind == BodyKind::Static && rec->mesh) return false;
    }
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
    if (world.layoutChanges() != layout_) {
        forget();
        layout_ = world.layoutChanges();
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
    btVector3 placed[3];  // in world coordinates
    TriangleHit hit{btVector3(0, 0, 0), btVector3(0, 0, 0)};
};

bool WheelGround::tryTriangle(const BodyRecord& rec, int triangle, btScalar margin, const btVector3& from,
                              const btVector3& to, Found& out) const {
    if (triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= rec.meshIndices.size()) return false;
    // The triangle in the mesh's coordinates, read as Bullet's mesh walk reads it.
    btVector3 local[3], placed[3];
    const btTransform& place = rec.body->getWorldTransform();
    for (int j = 0; j < 3; ++j) {
        const auto v = static_cast<std::size_t>(rec.meshIndices[static_cast<std::size_t>(triangle * 3 + j)]);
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
    for (int j = 0; j < 3; ++j) out.placed[j] = placed[j];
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

WheelGround::Clear WheelGround::clearAbove(const BodyRecord& rec, const Found& found, btScalar margin,
                                           PhysicsWorld& world, const RayQuery& query, const btVector3& from) {
    btVector3 lo = found.placed[0], hi = found.placed[0];
    for (const btVector3& p : found.placed) {
        lo.setMin(p);
        hi.setMax(p);
    }
    lo -= btVector3(0, kClearHeight, 0);
    hi += btVector3(0, kClearHeight, 0);
    // The ray must lie within the height looked at (it ends on the triangle).
    if (from.y() < lo.y() || from.y() > hi.y()) return Clear{};
    const auto key = std::make_pair(static_cast<const btCollisionObject*>(rec.body.get()), found.triangle);
    auto it = clear_.find(key);
    if (it == clear_.end()) {
        StaticsNear near(query, rec, found.placed, margin, lo, hi);
        world.dynamicsWorld().getBroadphase()->aabbTest(lo, hi, near);
        it = clear_.emplace(key, Clear{!near.mesh, !near.mesh && !near.other}).first;
    }
    return it->second;
}

bool WheelGround::staticsOnly(PhysicsWorld& world, const RayQuery& query) {
    if (staticsOnly_ < 0) {
        staticsOnly_ = 1;
        const btCollisionObjectArray& all = world.dynamicsWorld().getCollisionObjectArray();
        for (int i = 0; i < all.size() && staticsOnly_; ++i) {
            const BodyRecord* rec = recordOf(all[i]);
            if (rec && rec->kind != BodyKind::Static && LayeredRay::admits(all[i], query)) staticsOnly_ = 0;
        }
    }
    return staticsOnly_ == 1;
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
    const Clear clear = clearAbove(*rec, found, margin, world, query, ray.from());
    if (clear.all && staticsOnly(world, query)) {
        // Nothing but static bodies can meet the ray, and none is over the triangle.
        last.triangle = found.triangle;
        return true;
    }
    others.skipStaticMeshes = clear.meshes;
    world.dynamicsWorld().rayTest(others.from(), others.to(), others);
    if (others.collider) return false;
    last.triangle = found.triangle;
    return true;
}

}  // namespace dl
