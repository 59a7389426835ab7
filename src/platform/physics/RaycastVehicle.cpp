/*
 * Runs a Bullet raycast vehicle on a body owned by the physics world and copies each wheel's
 * result into plain structs. attach() finds the body and calls build() when it, or the world, is a
 * different one. Each step, update() hands the stored drives to Bullet, which casts the wheel rays
 * through GroundRaycaster and puts its impulses on the body; readContacts() then gathers the
 * outcome. Mounts, drives, contacts and hit layers share one wheel index, so wheels must be added
 * and cast in mount order.
 */
#include "platform/physics/RaycastVehicle.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/LayeredRay.h"
#include "platform/physics/WheelGround.h"

namespace dl {

namespace {

// The wheels' rays: the ground layers only, never the vehicle's own body.
// Bullet casts them one per wheel in order and keeps no note of what each
// hit, so the raycaster notes the layers of every hit (0 for a miss).
struct GroundRaycaster : btVehicleRaycaster {
    PhysicsWorld* world = nullptr;
    RayQuery query;
    std::vector<LayerMask> hitLayers;
    WheelGround ground;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        // Bullet casts the wheels in order, so the count so far is this wheel's number.
        const GroundRay ray = ground.cast(hitLayers.size(), *world, from, to, query);
        // A miss is noted too: skipping it would shift the index of every later wheel.
        hitLayers.push_back(ray.collider ? ray.record->layers : 0);
        if (!ray.collider) return nullptr;
        result.m_hitPointInWorld = ray.point;
        // A zero normal cannot be normalized, so straight up stands in for it.
        result.m_hitNormalInWorld = ray.normal.fuzzyZero() ? btVector3(0, 1, 0) : ray.normal.normalized();
        // Bullet turns this into suspension length: with rest length 0.25 and radius 0.35 the ray
        // is 0.6 long, so a fraction of 0.75 gives 0.45 - 0.35 = 0.10.
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

}  // namespace

// The vehicle keeps plain pointers to the raycaster and the body. The raycaster lives here beside
// it at a fixed address; the body belongs to the physics world.
struct RaycastVehicle::Bullet {
    GroundRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* body = nullptr;
    std::uint64_t serial = 0;
};

RaycastVehicle::RaycastVehicle(std::vector<WheelMount> mounts, SuspensionTuning tuning, LayerMask ground)
    : mounts_(std::move(mounts)),
      tuning_(tuning),
      ground_(ground),
      drives_(mounts_.size()),
      contacts_(mounts_.size()),
      bt_(std::make_unique<Bullet>()) {}

// Defined here because unique_ptr needs the complete Bullet type to delete it.
RaycastVehicle::~RaycastVehicle() = default;

bool RaycastVehicle::attached() const { return bt_->vehicle != nullptr; }

bool RaycastVehicle::attach(Engine& engine, Rigidbody& rb) {
    PhysicsWorld* world = physicsWorldOf(engine);
    if (world) world->syncIfStale();
    const PhysicsWorld::BodyHandle h = world ? world->bodyOf(rb) : PhysicsWorld::BodyHandle{};
    if (!h.body) {
        // Mounts and drives stay, and the null body makes the next successful attach() build
        // again.
        bt_->vehicle.reset();
        bt_->body = nullptr;
        return false;
    }
    // The address alone is not enough, as a new body may be allocated where an old one was; the
    // serial tells them apart.
    if (h.body != bt_->body || h.serial != bt_->serial || bt_->raycaster.world != world) {
        bt_->body = h.body;
        bt_->serial = h.serial;
        build(*world, rb);
    }
    return true;
}

// Expects bt_->body to be set already: the query leaves that body out of the rays.
void RaycastVehicle::build(PhysicsWorld& world, Rigidbody& rb) {
    bt_->raycaster.world = &world;
    bt_->raycaster.query = RayQuery{ground_, false, bt_->body};
    bt_->raycaster.ground.forget();
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tuning_.stiffness;
    t.m_suspensionCompression = tuning_.compressionDamping;
    t.m_suspensionDamping = tuning_.relaxationDamping;
    t.m_maxSuspensionTravelCm = tuning_.maxTravel * 100.f;
    t.m_maxSuspensionForce = tuning_.maxForce;
    bt_->vehicle = std::make_unique<btRaycastVehicle>(t, bt_->body, &bt_->raycaster);
    bt_->vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
    for (const WheelMount& m : mounts_) {
        // Bullet measures from the centre of mass: a mount at height 0.3 with the centre at -0.2
        // goes in at 0.5.
        btWheelInfo& w = bt_->vehicle->addWheel(bt::vec(m.connection - rb.centerOfMass), btVector3(0, -1, 0),
                                                btVector3(-1, 0, 0), m.restLength, m.radius, t, m.front);
        w.m_rollInfluence = tuning_.rollInfluence;
    }
    // A sleeping body would ignore the wheels' impulses, which do not wake it.
    bt_->body->setActivationState(DISABLE_DEACTIVATION);
}

void RaycastVehicle::setGroundCache(bool on) { WheelGround::setEnabled(on); }
bool RaycastVehicle::groundCache() { return WheelGround::enabled(); }

void RaycastVehicle::setDrive(std::size_t wheel, const WheelDrive& drive) {
    if (wheel < drives_.size()) drives_[wheel] = drive;
}

void RaycastVehicle::update(float dt) {
    btRaycastVehicle* v = bt_->vehicle.get();
    if (!v || dt <= 0.f) return;
    for (int i = 0; i < v->getNumWheels(); ++i) {
        const WheelDrive& d = drives_[static_cast<std::size_t>(i)];
        v->applyEngineForce(d.engineForce, i);
        // 3000 N over a 0.02 s step becomes 60. Bullet applies the brake only to a wheel whose
        // engine force is zero.
        v->setBrake(std::max(0.f, d.brakeForce) * dt, i);  // Bullet takes the brake as an impulse per step
        v->setSteeringValue(d.steering, i);
        v->getWheelInfo(i).m_frictionSlip = std::max(0.f, d.frictionSlip);
    }
    // Must come before updateVehicle(), since castRay() takes the wheel's number from this list's
    // size.
    bt_->raycaster.hitLayers.clear();
    v->updateVehicle(dt);
    readContacts();
}

void RaycastVehicle::readContacts() {
    const btRaycastVehicle& v = *bt_->vehicle;
    const btTransform& chassis = bt_->body->getCenterOfMassTransform();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        WheelContact& c = contacts_[static_cast<std::size_t>(i)];
        c.onGround = w.m_raycastInfo.m_isInContact;
        c.suspensionLength = w.m_raycastInfo.m_suspensionLength;
        c.grip = c.onGround ? w.m_skidInfo : 1.f;
        c.point = bt::vec(w.m_raycastInfo.m_contactPointWS);
        c.normal = bt::vec(w.m_raycastInfo.m_contactNormalWS);
        const auto& hits = bt_->raycaster.hitLayers;
        c.groundLayers = c.onGround && static_cast<std::size_t>(i) < hits.size() ? hits[static_cast<std::size_t>(i)] : 0;
        const sim::SinCos s = sim::sincos(w.m_steering);
        // Steering 0 gives the chassis's +z; a positive angle turns it towards +x, the right.
        const btVector3 forward = chassis.getBasis() * btVector3(s.sin, 0, s.cos);
        const btVector3 right = chassis.getBasis() * btVector3(s.cos, 0, -s.sin);
        // Takes an offset from the centre of mass in world axes, so the body's spin counts as well
        // as its linear velocity.
        const btVector3 at = bt_->body->getVelocityInLocalPoint(w.m_raycastInfo.m_contactPointWS - chassis.getOrigin());
        c.forwardSpeed = at.dot(forward);
        c.sideSpeed = at.dot(right);
    }
}

void RaycastVehicle::changeVelocity(Vec3 linear, Vec3 angular) {
    if (!bt_->vehicle) return;
    bt_->body->setLinearVelocity(bt_->body->getLinearVelocity() + bt::vec(linear));
    bt_->body->setAngularVelocity(bt_->body->getAngularVelocity() + bt::vec(angular));
}

Vec3 RaycastVehicle::bodyVelocity() const {
    return bt_->vehicle ? bt::vec(bt_->body->getLinearVelocity()) : Vec3{0.f};
}

Vec3 RaycastVehicle::bodyAngularVelocity() const {
    return bt_->vehicle ? bt::vec(bt_->body->getAngularVelocity()) : Vec3{0.f};
}

// Replaces both velocities, where changeVelocity() adds to them.
void RaycastVehicle::setBodyMotion(Vec3 velocity, Vec3 angularVelocity) {
    if (!bt_->vehicle) return;
    bt_->body->setLinearVelocity(bt::vec(velocity));
    bt_->body->setAngularVelocity(bt::vec(angularVelocity));
}

// Drives are kept; contacts read as airborne until the next update().
void RaycastVehicle::reset() {
    if (bt_->vehicle) bt_->vehicle->resetSuspension();
    bt_->raycaster.ground.forget();
    for (WheelContact& c : contacts_) c = WheelContact{};
}

}  // namespace dl
