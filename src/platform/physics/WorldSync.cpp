// Bringing Bullet's objects up to date with the scene: which objects the
// scene asks for this step, whether each one Bullet has still matches, and
// making, placing and removing them.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <bit>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Placement.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ColliderShapes.h"

namespace dl {

namespace {

Rigidbody* owningBody(GameObject& o) {
    // The search starts at the object itself, so the nearest Rigidbody going up wins.
    for (GameObject* p = &o; p; p = p->parent())
        if (auto* rb = p->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

struct SignatureWriter {
    std::vector<std::uint32_t>& out;
    void add(std::uint32_t v) { out.push_back(v); }
    void add(std::uint64_t v) {
        add(static_cast<std::uint32_t>(v));
        add(static_cast<std::uint32_t>(v >> 32));
    }
    // Comparing bits instead of values lets a NaN match itself; compared as floats, it would have
    // the object made anew at every full sync.
    void add(float f) { add(std::bit_cast<std::uint32_t>(f)); }
    void add(Vec3 v) {
        for (int k = 0; k < 3; ++k) add(v[k]);
    }
    void add(Quat q) {
        for (int k = 0; k < 4; ++k) add(q[k]);
    }
    // A mesh is known by its size, its storage and its end vertices: give a
    // collider new vertices (or switch it off and on) to have it made anew.
    void add(const Collider& c) {
        add(c.id());
        add(static_cast<std::uint32_t>(c.shape));
        add(c.center);
        add(c.size);
        add(c.friction);
        add(static_cast<std::uint64_t>(c.vertices.size()));
        add(static_cast<std::uint64_t>(c.indices.size()));
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.vertices.data())));
        if (c.vertices.empty()) return;
        add(c.vertices.front());
        add(c.vertices.back());
    }
};

// Static colliders and triggers: placed at their object, their centre included.
btTransform colliderPlacement(const Collider& c, const Placement& p) {
    // The scale has no place in this transform; makeShape gets it and builds it into the shape.
    return bt::transform(p.apply(c.center), p.rotation);
}

}  // namespace

void PhysicsWorld::sync(Scene& scene) {
    // Objects of another scene go first. clear also nulls scene_, so the shortcut below cannot be
    // taken for a new scene whose version happens to be equal.
    if (&scene != scene_) clear();
    // Stamped before the early return, so that syncIfStale does not repeat the work within the
    // same frame.
    syncedFrame_ = engine_.time().frameCount;
    // Nothing was switched, added or removed since the last look: the bodies
    // stand as they are and only follow their objects. (A collider whose shape
    // is edited in place is noticed once it is switched off and on again.)
    if (&scene == scene_ && scene.version() == gatheredVersion_) {
        for (auto& [key, rec] : records_) refresh(*rec);
        return;
    }
    scene_ = &scene;
    gatheredVersion_ = scene.version();
    // Must run before any release: it refreshes liveBodies_, by which release decides whether a
    // Rigidbody may still be touched.
    gather(scene);
    for (auto it = records_.begin(); it != records_.end();) {
        if (wanted_.count(it->first)) {
            ++it;
            continue;
        }
        release(*it->second);
        it = records_.erase(it);
    }
    for (auto& [key, w] : wanted_) {
        scratch_.clear();
        signature(w, scratch_);
        // A key seen for the first time gets a null pointer here, which leads straight to build.
        std::unique_ptr<BodyRecord>& rec = records_[key];
        if (rec && rec->signature == scratch_) {
            refresh(*rec);
            continue;
        }
        // The old object has to leave the world before the assignment below destroys it, as Bullet
        // holds plain pointers to it. build then copies scratch_, which still holds this entry's
        // signature.
        if (rec) release(*rec);
        rec = build(w);
    }
}

void PhysicsWorld::syncIfStale() {
    Scene* s = engine_.scene();
    // Without a scene nothing changes. After clear both tests report stale, so the next call does
    // a full sync.
    if (s && (s != scene_ || syncedFrame_ != engine_.time().frameCount)) sync(*s);
}

// --- what the scene asks for ---

void PhysicsWorld::gather(Scene& scene) {
    wanted_.clear();
    liveBodies_.clear();
    for (const auto& object : scene.objects()) {
        const bool active = object->activeInHierarchy();
        for (const auto& c : object->components()) {
            // Bodies of inactive objects are listed too: switching an object off releases its
            // record, and its Rigidbody must still lose its handle then.
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) liveBodies_.push_back(rb);
            auto* collider = dynamic_cast<Collider*>(c.get());
            if (collider && active && collider->enabled()) want(*collider);
        }
    }
    // release searches this list by halves, so it has to stay sorted, and with the same
    // comparison.
    std::sort(liveBodies_.begin(), liveBodies_.end(), std::less<>{});
}

void PhysicsWorld::want(Collider& c) {
    GameObject& o = c.gameObject();
    // A trigger stays an object of its own even below a Rigidbody; it does not become part of the
    // body's shape.
    Rigidbody* rb = c.isTrigger ? nullptr : owningBody(o);
    if (!rb) {
        wanted_[c.id()] = {c.isTrigger ? BodyKind::Trigger : BodyKind::Static, &o, nullptr, {&c}};
        return;
    }
    // Colliders of one Rigidbody gather under its id: three colliders give one entry with three. A
    // Rigidbody with no active collider gets no entry and so no Bullet body. Collider and
    // Rigidbody ids share this map and must not coincide.
    Wanted& w = wanted_[rb->id()];
    w.kind = BodyKind::Dynamic;
    w.object = &rb->gameObject();
    w.rigidbody = rb;
    w.colliders.push_back(&c);
}

// Everything that shapes the Bullet object: when it changes, the object is made anew.
void PhysicsWorld::signature(const Wanted& w, std::vector<std::uint32_t>& out) const {
    SignatureWriter s{out};
    s.add(static_cast<std::uint32_t>(w.kind));
    if (w.kind != BodyKind::Dynamic) {
        s.add(*w.colliders.front());
        // Only the scale is written, as it is built into the shape. Moving a wall from x = 1 to x
        // = 3 keeps the signature and refresh moves the object; doubling its scale makes it anew.
        s.add(placementIn(*w.object, nullptr).scale);
        return;
    }
    const Rigidbody& rb = *w.rigidbody;
    s.add(rb.mass);
    s.add(rb.centerOfMass);
    s.add(static_cast<std::uint32_t>(rb.isKinematic));
    s.add(placementIn(*w.object, nullptr).scale);
    for (const Collider* c : w.colliders) {
        s.add(*c);
        // Measured from the body's object, since these offsets are fixed inside the compound.
        // Moving the whole body leaves them alone, while shifting a child collider changes the
        // signature.
        const Placement p = placementIn(c->gameObject(), w.object);
        s.add(p.position);
        s.add(p.rotation);
        s.add(p.scale);
    }
}

// --- making and removing ---

std::unique_ptr<BodyRecord> PhysicsWorld::build(const Wanted& w) {
    // The record lives on the heap because Bullet keeps its address as user pointer; it must not
    // move while the map changes.
    auto rec = std::make_unique<BodyRecord>();
    rec->kind = w.kind;
    rec->object = w.object;
    rec->objectId = w.object->id();
    rec->rigidbody = w.rigidbody;
    rec->colliders = w.colliders;
    rec->signature = scratch_;
    rec->serial = ++serial_;
    for (const Collider* c : rec->colliders) rec->layers |= layerBit(c->gameObject().layer());
    if (w.kind == BodyKind::Dynamic) buildDynamic(*rec);
    else buildStatic(*rec, w.kind == BodyKind::Trigger);
    ++layoutChanges_;
    return rec;
}

void PhysicsWorld::buildStatic(BodyRecord& rec, bool trigger) {
    const Collider& c = *rec.colliders.front();
    const Placement p = placementIn(*rec.object, nullptr);
    rec.shape = makeShape(c, p.scale, false, rec, engine_.log());
    // The record stays without a body, and its signature still matches later, so a shape that
    // failed is not tried again until something in the signature changes. refresh and release
    // check for the missing body.
    if (!rec.shape) return;
    rec.placed = colliderPlacement(c, p);
    if (trigger) {
        auto ghost = std::make_unique<btGhostObject>();
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setActivationState(DISABLE_DEACTIVATION);
        rec.body = std::move(ghost);
    } else {
        rec.body = std::make_unique<btCollisionObject>();
        // This replaces all flags, so it has to come before smoothEdges, which adds its own to
        // them.
        rec.body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        if (rec.edges) smoothEdges(*rec.body);
    }
    // Shape and transform come before the object is added, because Bullet computes its broadphase
    // box from them at that moment.
    rec.body->setCollisionShape(rec.shape.get());
    rec.body->setWorldTransform(rec.placed);
    rec.body->setFriction(c.friction);
    rec.body->setUserPointer(&rec);
    world_->addCollisionObject(rec.body.get(),
                               trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::buildDynamic(BodyRecord& rec) {
    Rigidbody& rb = *rec.rigidbody;
    const Placement body = placementIn(*rec.object, nullptr);
    // Bullet's body origin is the centre of mass, so each child is shifted back by this offset.
    // With scale 2 and centre of mass (0, 0.5, 0) the offset is (0, 1, 0), and a collider centred
    // on the object sits at (0, -1, 0) in the compound.
    rec.comOffset = body.scale * rb.centerOfMass;
    auto compound = std::make_unique<btCompoundShape>();
    for (const Collider* c : rec.colliders) {
        const Placement p = placementIn(c->gameObject(), rec.object);
        auto child = makeShape(*c, p.scale * body.scale, true, rec, engine_.log());
        if (!child) child = std::make_unique<btEmptyShape>();  // keeps child i on collider i
        const Vec3 at = body.scale * p.apply(c->center) - rec.comOffset;
        compound->addChildShape(bt::transform(at, p.rotation), child.get());
        rec.children.push_back(std::move(child));
    }
    // Bullet takes mass 0 as immovable, which is meant for kinematic bodies here; a dynamic body
    // with mass 0 gets 0.001 and still falls.
    const float mass = rb.isKinematic ? 0.f : std::max(rb.mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) compound->calculateLocalInertia(mass, inertia);
    auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound.get(), inertia));
    rigid->setCenterOfMassTransform(bt::transform(body.apply(rb.centerOfMass), body.rotation));
    // A Bullet body has one friction value, so the first collider's counts for the whole compound.
    rigid->setFriction(rec.colliders.front()->friction);
    rigid->setDamping(rb.linearDamping, rb.angularDamping);
    rigid->setLinearVelocity(bt::vec(rb.velocity));
    rigid->setAngularVelocity(bt::vec(rb.angularVelocity));
    if (rb.isKinematic) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    rigid->setUserPointer(&rec);
    rec.readVelocity = rb.velocity;
    rec.readAngular = rb.angularVelocity;
    rec.shape = std::move(compound);
    // Mass and flags must be final by now: Bullet looks at them when adding a body, for instance
    // to give gravity to those that are neither static nor kinematic.
    world_->addRigidBody(rigid.get(), rb.isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    // A borrowed pointer, taken before the move below empties rigid; the record owns the body.
    rb.body = rigid.get();
    rec.body = std::move(rigid);
}

// A record that still matches: its layers, and where statics and triggers sit now.
void PhysicsWorld::refresh(BodyRecord& rec) {
    const LayerMask before = rec.layers;
    rec.layers = 0;
    for (const Collider* c : rec.colliders) rec.layers |= layerBit(c->gameObject().layer());
    // A changed layer needs no new object, but still counts as a layout change.
    if (rec.layers != before) ++layoutChanges_;
    // A dynamic body's transform is not overwritten from its scene object here.
    if (!rec.body || rec.kind == BodyKind::Dynamic) return;
    const btTransform now = colliderPlacement(*rec.colliders.front(), placementIn(*rec.object, nullptr));
    // An exact comparison: an object that has not moved costs no broadphase update.
    if (now == rec.placed) return;
    if (rec.kind == BodyKind::Static) ++layoutChanges_;
    rec.placed = now;
    rec.body->setWorldTransform(now);
    // Brings the broadphase box along at once, so that queries made before the next step find the
    // object at its new place.
    world_->updateSingleAabb(rec.body.get());
}

// Takes the record's object out of Bullet. Touches no scene object, which
// may be gone by now; a Rigidbody that is still in the scene forgets its handle.
void PhysicsWorld::release(BodyRecord& rec) {
    if (!rec.body) return;
    ++layoutChanges_;
    if (btRigidBody* rigid = rec.rigid()) {
        world_->removeRigidBody(rigid);
        // The search compares addresses alone and must come first: the Rigidbody is read only once
        // it is known to be live. The second test spares a handle that already points to another
        // body.
        if (std::binary_search(liveBodies_.begin(), liveBodies_.end(), rec.rigidbody, std::less<>{}) && rec.rigidbody->body == rigid)
            rec.rigidbody->body = nullptr;
    } else {
        world_->removeCollisionObject(rec.body.get());
    }
    rec.body.reset();
}

void PhysicsWorld::clear() {
    // With this list empty, release finds no live Rigidbody and leaves them all untouched, as
    // their scene may already be gone.
    liveBodies_.clear();
    for (auto& [key, rec] : records_) release(*rec);
    records_.clear();
    // Overlaps are forgotten without being reported as exits.
    pairs_.clear();
    scene_ = nullptr;
    syncedFrame_ = ~std::uint64_t{0};
}

}  // namespace dl
