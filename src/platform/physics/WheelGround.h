#pragma once
// The wheels' ground rays, answered from the triangle each wheel stood on
// last step when that gives the very hit Bullet's whole-world ray would.
//
// A wheel on a static mesh stays on the same triangle for many steps, and
// walking the mesh's tree to find it again is most of a ray's cost. The
// triangle is tested alone, exactly as the tree walk would test it, and
// its hit is taken only when no other triangle of that mesh can come
// nearer: the ray's start and its hit both lie inside the triangle seen
// from above, by more than Bullet's own edge tolerance, so on ground with
// no overhang there is no room for another. Every other body (props,
// kerbs, the verge beside the road) is still cast against by Bullet, over
// the ray up to a little past the triangle's hit; a hit there may be the
// nearer one and sends the ray to the whole world, as does anything else
// (no triangle kept, the ray off it, the world's layout changed since).
// Other static meshes are left out of that cast when none has a triangle
// over or under the kept one (looked up once per triangle): the verge
// beside the road then costs nothing. When no static body at all lies
// over or under it and the ray can see no moving body (no rigid body or
// trigger on its layers), there is nothing left to cast against. Only the physics code
// includes this header.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/physics/LayeredRay.h"

namespace dl {

class PhysicsWorld;

// LayeredRay noting the mesh triangle it hit, and able to leave one object out.
struct GroundRay : LayeredRay {
    using LayeredRay::LayeredRay;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    const btCollisionObject* skip = nullptr;
    bool skipStaticMeshes = false;  // leaves out every static triangle mesh too
    int triangle = -1;              // of the hit, when it was on a triangle mesh
};

class WheelGround {
public:
    // The nearest ground along from → to for `wheel`, as a whole-world ray
    // with `query` finds it.
    GroundRay cast(std::size_t wheel, PhysicsWorld& world, const btVector3& from, const btVector3& to,
                   const RayQuery& query);
    // Drops every kept triangle (after a teleport, or a new body).
    void forget() {
        last_.clear();
        margins_.clear();
        clear_.clear();
        staticsOnly_ = -1;
    }

    // On unless turned off: tests compare a race both ways.
    static void setEnabled(bool on);
    static bool enabled();

private:
    struct Last {
        const btCollisionObject* body = nullptr;
        std::uint64_t serial = 0;
        int triangle = -1;
    };
    struct MeshMargin {
        const btCollisionObject* body;
        std::uint64_t serial;
        btScalar margin;  // how far inside a triangle a ray must keep, seen from above
    };
    struct Found;
    bool fromLast(Last& last, PhysicsWorld& world, const RayQuery& query, GroundRay& ray);
    bool tryTriangle(const BodyRecord& rec, int triangle, btScalar margin, const btVector3& from, const btVector3& to,
                     Found& out) const;
    btScalar marginOf(const BodyRecord& rec);
    // Over or under a triangle, within kClearHeight and inside it by the
    // margin seen from above: no other static mesh (`meshes`), and no other
    // static body at all (`all`).
    struct Clear {
        bool meshes = false, all = false;
    };
    Clear clearAbove(const BodyRecord& rec, const Found& found, btScalar margin, PhysicsWorld& world,
                     const RayQuery& query, const btVector3& from);
    // Whether every body the query sees is static (no rigid body, no trigger).
    bool staticsOnly(PhysicsWorld& world, const RayQuery& query);
    std::vector<Last> last_;
    std::vector<MeshMargin> margins_;
    std::map<std::pair<const btCollisionObject*, int>, Clear> clear_;  // per triangle of a mesh
    int staticsOnly_ = -1;                                             // -1: not looked at yet
    std::uint64_t layout_ = 0;
};

}  // namespace dl
