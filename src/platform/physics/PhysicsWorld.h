#pragma once
// The physics world on Bullet. Every step it brings Bullet's objects up to
// date with the scene's colliders and rigid bodies, applies the bodies'
// requests, steps once, writes the bodies back to their objects and reports
// trigger contacts to the engine. Install it with
// `engine.setPhysics(std::make_unique<PhysicsWorld>(engine))`.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btRigidBody;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace dl {

struct BodyRecord;

enum class BodyKind { Static, Trigger, Dynamic };

// What a ray may hit.
struct RayQuery {
    LayerMask mask = kAllLayers;
    bool triggers = true;                       // trigger volumes count
    const btCollisionObject* exclude = nullptr; // a body the ray ignores (a vehicle's own)
};

class PhysicsWorld : public PhysicsSystem {
public:
    static constexpr float kGravity = 9.81f;
    static constexpr int kSolverIterations = 8;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(Scene& scene, float dt) override;
    void sceneUnloading(Scene& scene) override;

    // The first collider along the ray from `origin` along the unit
    // `direction`, trigger volumes included; nothing past `maxDistance`.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                  LayerMask mask = kAllLayers);
    std::optional<RayHit> castRay(Vec3 from, Vec3 to, const RayQuery& query);
    // Several rays from one origin: out[k] is raycast(origin, directions[k],
    // maxDistances[k], mask). The broadphase is asked once for all of them.
    static constexpr std::size_t kMaxFanRays = 16;
    void raycastFan(Vec3 origin, std::span<const Vec3> directions, std::span<const float> maxDistances,
                    LayerMask mask, std::span<std::optional<RayHit>> out);

    // The layer collision matrix: every pair of layers collides unless told
    // otherwise. Set it up before bodies meet; pairs already touching keep on.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    bool layersCollide(LayerMask a, LayerMask b) const;

    // Brings Bullet's objects up to date with the scene when that has not
    // been done in this frame yet (ray casts between steps call it).
    void syncIfStale();

    struct BodyHandle {
        btRigidBody* body = nullptr;
        std::uint64_t serial = 0;  // changes whenever the world makes a new body
    };
    // The body the world keeps for `rb`, if any.
    BodyHandle bodyOf(const Rigidbody& rb) const;

    // Whether the body touched an object on one of `mask`'s layers in the
    // last step (WorldContacts.cpp).
    bool touches(const Rigidbody& rb, LayerMask mask) const;
    ContactSummary contacts(const Rigidbody& rb, LayerMask mask) const;

    std::size_t bodyCount() const { return records_.size(); }
    std::size_t triggerPairCount() const { return pairs_.size(); }
    btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
    // Bodies made or taken out, static ones moved and layers changed, so
    // far: a pointer kept to one of Bullet's objects, and what was learnt of
    // where the static bodies lie, stay good while this count stays the same.
    std::uint64_t layoutChanges() const { return layoutChanges_; }

private:
    // A Bullet object the scene asks for this step.
    struct Wanted {
        BodyKind kind = BodyKind::Static;
        GameObject* object = nullptr;
        Rigidbody* rigidbody = nullptr;
        std::vector<Collider*> colliders;
    };
    using Pair = std::pair<ObjectId, ObjectId>;  // (other, trigger)

    // --- scene to Bullet (WorldSync.cpp) ---
    void sync(Scene& scene);
    void gather(Scene& scene);
    void want(Collider& c);
    void signature(const Wanted& w, std::vector<std::uint32_t>& out) const;
    std::unique_ptr<BodyRecord> build(const Wanted& w);
    void buildStatic(BodyRecord& rec, bool trigger);
    void buildDynamic(BodyRecord& rec);
    void refresh(BodyRecord& rec);
    void release(BodyRecord& rec);
    void clear();

    // --- the step (PhysicsWorld.cpp) ---
    void applyRequests();
    void writeBack();

    // --- triggers (WorldTriggers.cpp) ---
    void findTriggerContacts(Scene& scene);
    bool touching(btCollisionObject& trigger, btCollisionObject& other);
    void report(Scene& scene, const std::set<Pair>& pairs, const std::set<Pair>& except, bool enter);

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostPairs_;
    std::vector<btCollisionObject*> fanCandidates_;  // raycastFan's scratch, kept to spare allocations
    std::unique_ptr<btOverlapFilterCallback> filter_;

    Scene* scene_ = nullptr;
    std::uint64_t syncedFrame_ = ~std::uint64_t{0};
    std::uint64_t gatheredVersion_ = 0;
    std::uint64_t serial_ = 0;
    std::uint64_t layoutChanges_ = 0;
    std::map<ComponentId, std::unique_ptr<BodyRecord>> records_;  // by the Rigidbody's or collider's id
    std::map<ComponentId, Wanted> wanted_;                        // during a sync
    std::vector<Rigidbody*> liveBodies_;                          // every Rigidbody in the scene, sorted
    std::vector<std::uint32_t> scratch_;
    std::set<Pair> pairs_;
    std::array<LayerMask, layers::kCount> collides_;
};

// The engine's physics world, when it is a PhysicsWorld.
PhysicsWorld* physicsWorldOf(Engine& engine);

}  // namespace dl
