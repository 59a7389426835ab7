// Ray casts: the nearest collider along a ray whose object's layer is in the
// mask, trigger volumes included unless the query leaves them out.

#include "platform/physics/LayeredRay.h"

#include <cmath>

#include "platform/physics/BulletMath.h"

namespace dl {

LayeredRay::LayeredRay(const btVector3& from, const btVector3& to, const RayQuery& query)
    : from_(from), to_(to), query_(query) {}

bool LayeredRay::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const BodyRecord* rec = recordOf(object);
    if (!rec || object == query_.exclude) return false;
    if (rec->kind == BodyKind::Trigger && !query_.triggers) return false;
    return (rec->layers & query_.mask) != 0;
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
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = from_.lerp(to_, r.m_hitFraction);
    return r.m_hitFraction;
}

std::optional<RayHit> PhysicsWorld::castRay(Vec3 from, Vec3 to, const RayQuery& query) {
    syncIfStale();
    LayeredRay ray(bt::vec(from), bt::vec(to), query);
    world_->rayTest(ray.from(), ray.to(), ray);
    if (!ray.collider) return std::nullopt;
    RayHit hit;
    hit.collider = &ray.collider->gameObject();
    hit.root = rootOf(hit.collider);
    hit.distance = ray.m_closestHitFraction * glm::length(to - from);
    hit.isTrigger = ray.record->kind == BodyKind::Trigger;
    hit.point = bt::vec(ray.point);
    hit.normal = ray.normal.fuzzyZero() ? Vec3{0.f} : glm::normalize(bt::vec(ray.normal));
    return hit;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    const float length = glm::length(direction);
    if (!(maxDistance > 0.f) || !std::isfinite(maxDistance) || !(length > 1e-6f) || !std::isfinite(length))
        return std::nullopt;
    return castRay(origin, origin + direction / length * maxDistance, RayQuery{mask, true, nullptr});
}

std::optional<RayHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = physicsWorldOf(engine);
    if (!world) return std::nullopt;
    return world->raycast(origin, direction, maxDistance, mask);
}

GameObject* rootOf(GameObject* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

}  // namespace dl
