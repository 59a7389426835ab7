// Ray casts: the nearest collider along a ray whose object's layer is in the
// mask, trigger volumes included unless the query leaves them out.

#include "platform/physics/LayeredRay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/physics/BulletMath.h"

namespace dl {

LayeredRay::LayeredRay(const btVector3& from, const btVector3& to, const RayQuery& query)
    : from_(from), to_(to), query_(query) {}

// A coarse test on the whole body: one matching layer among its layers is enough. For a body with
// several colliders, addSingleResult() later checks the one actually hit.
bool LayeredRay::admits(const btCollisionObject* object, const RayQuery& query) {
    const BodyRecord* rec = recordOf(object);
    if (!rec || object == query.exclude) return false;
    if (rec->kind == BodyKind::Trigger && !query.triggers) return false;
    return (rec->layers & query.mask) != 0;
}

bool LayeredRay::needsCollision(btBroadphaseProxy* proxy) const {
    return admits(static_cast<const btCollisionObject*>(proxy->m_clientObject), query_);
}

btScalar LayeredRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const BodyRecord* rec = recordOf(r.m_collisionObject);
    // A compound shape tells which child was hit; that child's collider must pass too.
    const int child = rec->kind == BodyKind::Dynamic && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    const Collider* c = rec->collider(child);
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy() ||
        !(layerBit(c->gameObject().layer()) & query_.mask))
        return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    record = rec;
    collider = c;
    // Bullet says in which frame the normal comes; a local one is turned by the object's rotation.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = from_.lerp(to_, r.m_hitFraction);
    // The returned fraction shortens the ray, so later hits count only when they are nearer.
    return r.m_hitFraction;
}

namespace {

std::optional<RayHit> hitOf(const LayeredRay& ray, Vec3 from, Vec3 to) {
    // The collider is set only by an accepted hit, so null means the ray met nothing.
    if (!ray.collider) return std::nullopt;
    RayHit hit;
    hit.collider = &ray.collider->gameObject();
    hit.root = rootOf(hit.collider);
    // The fraction is relative to the full ray: 0.25 on a ray of length 8 is a distance of 2.
    hit.distance = ray.m_closestHitFraction * glm::length(to - from);
    hit.isTrigger = ray.record->kind == BodyKind::Trigger;
    hit.point = bt::vec(ray.point);
    hit.normal = ray.normal.fuzzyZero() ? Vec3{0.f} : glm::normalize(bt::vec(ray.normal));
    return hit;
}

// A ray's far end, or nothing when the ray is no ray (no length, no direction).
std::optional<Vec3> endOf(Vec3 origin, Vec3 direction, float maxDistance) {
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN fails them too.
    if (!(maxDistance > 0.f) || !std::isfinite(maxDistance) || !(length > 1e-6f) || !std::isfinite(length))
        return std::nullopt;
    // Dividing by the length allows directions that are not unit vectors: (0,0,2) with distance 10
    // ends 10 along z, not 20.
    return origin + direction / length * maxDistance;
}

// The broadphase entries inside a box that a query admits.
struct Candidates : btBroadphaseAabbCallback {
    Candidates(const RayQuery& q, std::vector<btCollisionObject*>& into) : query(q), found(into) {
        // Clearing keeps the vector's capacity, so repeated fans reuse its memory. The query and
        // the vector are held by reference and must outlive this object.
        found.clear();
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (LayeredRay::admits(object, query)) found.push_back(object);
        return true;
    }
    const RayQuery& query;
    std::vector<btCollisionObject*>& found;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::castRay(Vec3 from, Vec3 to, const RayQuery& query) {
    // Objects may have moved or appeared since the last step, so Bullet is brought up to date
    // before the ray is cast.
    syncIfStale();
    LayeredRay ray(bt::vec(from), bt::vec(to), query);
    world_->rayTest(ray.from(), ray.to(), ray);
    return hitOf(ray, from, to);
}

// What Bullet's own ray test does per ray (walk the broadphase, test each
// admitted body whose box the ray crosses, keep the nearest hit), with the
// walk done once for the box round every ray of the fan.
void PhysicsWorld::raycastFan(Vec3 origin, std::span<const Vec3> directions, std::span<const float> maxDistances,
                              LayerMask mask, std::span<std::optional<RayHit>> out) {
    // The shortest span sets the number of rays; results beyond it stay empty because the whole
    // output is reset first.
    const std::size_t n = std::min({directions.size(), maxDistances.size(), out.size()});
    std::fill(out.begin(), out.end(), std::nullopt);
    syncIfStale();
    std::array<std::optional<Vec3>, kMaxFanRays> ends;
    // The box starts as the origin alone and grows to take in each valid end, so it encloses all
    // the rays handled in the shared pass. Invalid rays add nothing and keep their empty result.
    Vec3 low = origin, high = origin;
    for (std::size_t k = 0; k < n && k < kMaxFanRays; ++k) {
        ends[k] = endOf(origin, directions[k], maxDistances[k]);
        if (!ends[k]) continue;
        low = glm::min(low, *ends[k]);
        high = glm::max(high, *ends[k]);
    }
    const RayQuery query{mask, true, nullptr};
    Candidates near(query, fanCandidates_);
    broadphase_->aabbTest(bt::vec(low), bt::vec(high), near);

    btTransform fromT;
    fromT.setIdentity();
    fromT.setOrigin(bt::vec(origin));
    for (std::size_t k = 0; k < n; ++k) {
        if (k >= kMaxFanRays) {  // past the fan's room: one ray at a time
            // The single-ray path does not touch the candidate list, so mixing it into this loop
            // is harmless.
            out[k] = raycast(origin, directions[k], maxDistances[k], mask);
            continue;
        }
        if (!ends[k]) continue;
        LayeredRay ray(bt::vec(origin), bt::vec(*ends[k]), query);
        btTransform toT = fromT;
        toT.setOrigin(ray.to());
        for (btCollisionObject* object : near.found) {
            // A hit at the very start cannot be beaten, so the remaining candidates are skipped.
            if (ray.m_closestHitFraction == 0.f) break;
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            // Limits the box test to the part of the ray before the nearest hit so far: after a
            // hit at 0.3, a box entered at 0.5 is skipped. It is a copy because btRayAabb
            // overwrites it with the entry fraction.
            btScalar reach = ray.m_closestHitFraction;
            btVector3 normal;
            if (!btRayAabb(ray.from(), ray.to(), proxy->m_aabbMin, proxy->m_aabbMax, reach, normal)) continue;
            // Tests the real shape and reports through addSingleResult(), which applies the
            // collider checks and lowers the closest fraction.
            btCollisionWorld::rayTestSingle(fromT, toT, object, object->getCollisionShape(),
                                            object->getWorldTransform(), ray);
        }
        out[k] = hitOf(ray, origin, *ends[k]);
    }
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    const auto end = endOf(origin, direction, maxDistance);
    // A ray with no usable length or direction counts as a miss and does not trigger a sync.
    if (!end) return std::nullopt;
    return castRay(origin, *end, RayQuery{mask, true, nullptr});
}

std::optional<RayHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = physicsWorldOf(engine);
    // With no physics world of this type installed, each ray is a miss.
    if (!world) return std::nullopt;
    return world->raycast(origin, direction, maxDistance, mask);
}

void raycastFan(Engine& engine, Vec3 origin, std::span<const Vec3> directions, std::span<const float> maxDistances,
                LayerMask mask, std::span<std::optional<RayHit>> out) {
    if (PhysicsWorld* world = physicsWorldOf(engine)) {
        world->raycastFan(origin, directions, maxDistances, mask, out);
        return;
    }
    // Clears the output so that callers do not read results left from an earlier call.
    std::fill(out.begin(), out.end(), std::nullopt);
}

// An object without a parent is its own root, and null gives null.
GameObject* rootOf(GameObject* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

}  // namespace dl
