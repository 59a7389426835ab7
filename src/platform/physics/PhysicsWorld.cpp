/*
 * Runs one physics step and answers questions about layers and bodies. Each step first brings the
 * records in line with the scene, then pushes the Rigidbodies' requests into Bullet, advances the
 * simulation, copies the results back to the objects and lastly looks for trigger contacts. The
 * records are the shared state: each links a Bullet object to its scene object and remembers the
 * velocities last read, which is how a script's write is told from the simulation's own result.
 * The layer matrix feeds the broadphase filter, so a pair it refuses never reaches the solver.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <bit>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Placement.h"

namespace dl {

namespace {

// Which pairs of objects the broadphase keeps: something must move, triggers
// only meet moving bodies, and the layer matrix has the last word.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit PairFilter(const PhysicsWorld* w) : world(w) {}

    // Objects without a record pass unfiltered. A trigger pair needs only one side with moving(),
    // kinematic or not; other pairs need a side that is moving and not kinematic, so a kinematic
    // body against a static one is dropped here.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const BodyRecord* ra = recordOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const BodyRecord* rb = recordOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        if (!ra || !rb) return true;
        const bool aPushed = ra->moving() && !ra->kinematic();
        const bool bPushed = rb->moving() && !rb->kinematic();
        const bool trigger = ra->kind == BodyKind::Trigger || rb->kind == BodyKind::Trigger;
        if (trigger ? !(ra->moving() || rb->moving()) : !(aPushed || bPushed)) return false;
        return world->layersCollide(ra->layers, rb->layers);
    }
};

}  // namespace

// Bullet's world keeps raw pointers to the objects passed in, so the members must be declared in
// this order: they are built top to bottom and destroyed in reverse, the world before its solver,
// broadphase and dispatcher.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      ghostPairs_(std::make_unique<btGhostPairCallback>()),
      filter_(std::make_unique<PairFilter>(this)) {
    // The array has no initial value of its own; filling it makes each layer collide with all the
    // others.
    collides_.fill(kAllLayers);
    world_->setGravity(btVector3(0, -kGravity, 0));
    world_->getSolverInfo().m_numIterations = kSolverIterations;
    // Bullet's ghost objects learn of their overlaps through this callback; without it their
    // overlap lists stay empty.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairs_.get());
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

// Runs while the members still exist, so the bodies can leave the world before it is destroyed.
PhysicsWorld::~PhysicsWorld() { clear(); }

// --- the step ---

void PhysicsWorld::step(Scene& scene, float dt) {
    sync(scene);
    applyRequests();
    // With zero substeps Bullet takes one step of exactly dt instead of splitting time into fixed
    // slices, so a force applied beforehand acts for the whole dt and no time is carried over.
    world_->stepSimulation(dt, 0);
    writeBack();
    findTriggerContacts(scene);
}

void PhysicsWorld::sceneUnloading(Scene&) { clear(); }

namespace {

btTransform bodyPlacement(const BodyRecord& rec) {
    const Placement p = placementIn(*rec.object, nullptr);
    // Bullet's body origin is the centre of mass, so the offset is turned with the object and
    // added. An object at (5,0,0) turned 90 degrees about z with offset (0,1,0) gives a body at
    // (4,0,0); writeBack() subtracts the same term to return to (5,0,0).
    return bt::transform(p.position + p.rotation * rec.comOffset, p.rotation);
}

// Velocity set through the Rigidbody: by request, or by writing the field.
bool takeVelocity(Vec3& field, bool& dirty, Vec3 read) {
    // A plain write to the field shows up as a difference from the value writeBack() stored; the
    // flag also catches a request that equals it.
    const bool changed = dirty || field != read;
    dirty = false;
    return changed;
}

}  // namespace

// The Rigidbodies' requests since the last step: teleports, velocities, forces.
void PhysicsWorld::applyRequests() {
    for (auto& [key, rec] : records_) {
        btRigidBody* body = rec->rigid();
        if (!body) continue;
        Rigidbody& rb = *rec->rigidbody;
        if (rec->kinematic()) {
            // A kinematic body follows its object, so its placement is copied every step and the
            // rest of the loop does not apply.
            body->setCenterOfMassTransform(bodyPlacement(*rec));
            continue;
        }
        bool wake = false;
        if (rb.teleportDirty) {
            body->setCenterOfMassTransform(bodyPlacement(*rec));
            // The broadphase box moves along with the body; otherwise it would stay at the old
            // place until Bullet next refreshed it.
            world_->updateSingleAabb(body);
            rb.teleportDirty = false;
            wake = true;
        }
        if (takeVelocity(rb.velocity, rb.velocityDirty, rec->readVelocity)) {
            body->setLinearVelocity(bt::vec(rb.velocity));
            wake = true;
        }
        if (takeVelocity(rb.angularVelocity, rb.angularVelocityDirty, rec->readAngular)) {
            body->setAngularVelocity(bt::vec(rb.angularVelocity));
            wake = true;
        }
        if (rb.pendingForce != Vec3{0.f}) {
            body->applyCentralForce(bt::vec(rb.pendingForce));
            // The force is consumed by this step; left in place it would be applied again in the
            // next one.
            rb.pendingForce = Vec3{0.f};
            wake = true;
        }
        body->setDamping(rb.linearDamping, rb.angularDamping);
        // A sleeping body is not integrated, so a new velocity or force would have no effect
        // without this. Bodies without requests are left asleep.
        if (wake) body->activate(true);
    }
}

// Moving bodies put their objects where the simulation left them.
void PhysicsWorld::writeBack() {
    for (auto& [key, rec] : records_) {
        btRigidBody* body = rec->rigid();
        if (!body || rec->kinematic()) continue;
        const btTransform& t = body->getCenterOfMassTransform();
        const Quat rotation = glm::normalize(bt::quat(t.getRotation()));
        Transform& tr = rec->object->transform();
        tr.setRotation(rotation);
        // Needs the new rotation, since the offset is turned by it.
        tr.setPosition(bt::vec(t.getOrigin()) - rotation * rec->comOffset);
        // Field and remembered value are set together, so the next applyRequests() sees a change
        // only if someone wrote in between.
        rec->rigidbody->velocity = rec->readVelocity = bt::vec(body->getLinearVelocity());
        rec->rigidbody->angularVelocity = rec->readAngular = bt::vec(body->getAngularVelocity());
    }
}

// --- layers ---

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= layers::kCount || b >= layers::kCount) {
        engine_.log().warning("setLayersCollide: layers are 0 to 31");
        return;
    }
    // Called for both orders below to keep the matrix symmetric, which lets the lookups read a
    // single row.
    auto set = [&](int x, int y) {
        if (collide) collides_[static_cast<std::size_t>(x)] |= layerBit(y);
        else collides_[static_cast<std::size_t>(x)] &= ~layerBit(y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= layers::kCount || b >= layers::kCount) return false;
    return (collides_[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
}

bool PhysicsWorld::layersCollide(LayerMask a, LayerMask b) const {
    // Each round tests the lowest set layer and then clears it: 0b0110 tests layer 1, becomes
    // 0b0100, tests layer 2 and ends at 0. An empty mask collides with nothing.
    for (; a != 0; a &= a - 1)
        if (collides_[static_cast<std::size_t>(std::countr_zero(a))] & b) return true;
    return false;
}

// --- lookups ---

PhysicsWorld::BodyHandle PhysicsWorld::bodyOf(const Rigidbody& rb) const {
    auto it = records_.find(rb.id());
    // Records are also keyed by collider ids and may hold no rigid body. The pointer comparison
    // rejects a record that belongs to a different Rigidbody under the same id.
    if (it == records_.end() || !it->second->rigid() || it->second->rigidbody != &rb) return {};
    return {it->second->rigid(), it->second->serial};
}

PhysicsWorld* physicsWorldOf(Engine& engine) { return dynamic_cast<PhysicsWorld*>(engine.physics()); }

}  // namespace dl
