/*
 * Runs a bike through each physics step, from inputs to wheel forces. Creation sets up the wheels,
 * the raycast vehicle and, where the object lacks them, a body and a collider. Each step then lets
 * the control tap act, checks for a fall, settles nitro, and hands engine, brake, steering and
 * grip to the raycast vehicle before updating it. Drift, wheel visuals, dust and the recovery
 * watch follow that update. The nitro flag set early in the step also raises the top speed that
 * the drive force is computed against.
 */
#include "platform/vehicles/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/DrivingFeel.h"
#include "platform/vehicles/RaceTally.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {

// Accelerations, in m/s², so that every bike's mass gets the same feel.
constexpr float kLaunchAccel = 9.f;     // engine at a standstill, scaled by the bike's acceleration
constexpr float kBrakeDecel = 12.f;
constexpr float kHoldDecel = 12.f;      // while the vehicle takes no input
constexpr float kRollingDecel = 0.5f;   // coasting
constexpr float kReverseAccel = 4.f;
constexpr float kReverseTop = 8.f;      // m/s
constexpr float kReverseBelow = 1.f;    // the brake reverses below this forward speed
using feel::kNitroAccel;
using feel::kNitroTopSpeed;
constexpr float kDownforce = 0.5f;      // newtons per (m/s)²
constexpr float kGrip = 2.f;            // tyre friction coefficient at handling 1
constexpr float kSteerLow = 0.6f;       // radians of full lock at a standstill
constexpr float kSteerHigh = 0.16f;     // ... and at top speed
constexpr float kSteerRate = 3.f;       // radians per second

// Searches the whole subtree, since the chassis shape may sit on a child; triggers don't count
// because they block nothing.
bool hasSolidCollider(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && !col->isTrigger) return true;
    for (const GameObject* child : o.children())
        if (hasSolidCollider(*child)) return true;
    return false;
}

}  // namespace

VehicleController::VehicleController() = default;
// Defined here, where RaycastVehicle is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
VehicleController::~VehicleController() = default;

// --- creation ---

void VehicleController::created() {
    // A layer chosen by the scene is kept; only the default one is replaced.
    if (gameObject().layer() == layers::Default) gameObject().setLayer(layers::Vehicle);
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
    if (!waypoints) waypoints = scene().findObjectOfType<WaypointContainer>();
    makeWheels();
    std::vector<WheelMount> mounts;
    // Each mount sits one suspension rest length above the wheel's resting centre. The last value
    // is true for the two front wheels.
    for (std::size_t w = 0; w < wheels.size(); ++w)
        mounts.push_back({places_[w] + kUp * suspensionRest, wheelRadius, suspensionRest, w < RearLeft});
    vehicle_ = std::make_unique<RaycastVehicle>(std::move(mounts), SuspensionTuning{},
                                                layerBit(layers::Road) | layerBit(layers::Verge) | layerBit(layers::Wall));
    // Last: adding components creates the object's others at once.
    ensureBody();
    findDustLayer();
}

// A vehicle built with nothing but this controller gets a body and a chassis box.
void VehicleController::ensureBody() {
    GameObject& o = gameObject();
    const bool collider = hasSolidCollider(o);
    rigidbody_ = o.getComponent<Rigidbody>();
    if (!rigidbody_) {
        rigidbody_ = o.addComponent<Rigidbody>();
        // The tuning's mass reaches only a body made here; one already on the object keeps its
        // own, and the forces below scale with that.
        rigidbody_->mass = tuning.mass;
        rigidbody_->centerOfMass = {0.f, wheelRadius + 0.05f, 0.f};
        rigidbody_->linearDamping = 0.02f;
        rigidbody_->angularDamping = 0.5f;
    }
    if (!collider) {
        auto* chassis = o.addComponent<Collider>();
        // With a 0.35 m wheel the box is centred 0.7 m up and its underside is at 0.425 m, clear
        // of the ground.
        chassis->center = {0.f, 2.f * wheelRadius, 0.f};
        chassis->size = {1.1f, 0.55f, 1.9f};
        chassis->friction = 0.3f;  // slides along walls rather than sticking
    }
}

// --- every physics step ---

void VehicleController::fixedUpdate() {
    const float dt = engine().time().deltaTime;
    // Comes first so that controls the tap replaces already count in this step.
    if (controlTap) controlTap->step(*this);
    if (transform().position().y < fallHeight) {
        putBack();
        return;
    }
    // Runs ahead of the body check, so the reserve drains and refills even when there is nothing
    // to drive.
    nitroStep(dt);
    if (!rigidbody_ || !vehicle_ || !vehicle_->attach(engine(), *rigidbody_)) return;
    glanceOffWalls(dt);
    drive(dt);
    applySurfaces();
    vehicle_->update(dt);
    drift(dt);
    moveWheels(dt);
    throwDust(dt);
    watchForTrouble(dt);
}

VehicleController::Controls VehicleController::controls() const {
    if (!canControl) return {};
    return {std::clamp(throttleInput, 0.f, 1.f), std::clamp(brakeInput, 0.f, 1.f),
            std::clamp(steerInput, -1.f, 1.f), std::clamp(handbrakeInput, 0.f, 1.f)};
}

void VehicleController::drive(float dt) {
    const Controls in = controls();
    const float v = speed();
    const float mass = rigidbody_->mass;
    const float handling = std::clamp(tuning.handling, 0.5f, 1.5f);
    // Full lock shrinks with speed: at 14 of 28 m/s and handling 1 it is 0.38 rad.
    const float lock = glm::mix(kSteerLow, kSteerHigh, std::clamp(std::abs(v) / tuning.topSpeed, 0.f, 1.f)) * handling;
    steer_ = approach(steer_, in.steer * lock, kSteerRate * dt);

    float engineForce = in.throttle * driveForce(v);
    float brake = kRollingDecel * mass;
    // Above 1 m/s the brake slows the bike and cuts the engine. Below that it reverses, but only
    // with the throttle released and until 8 m/s backwards; with both held, the throttle wins.
    if (in.brake > 0.f && v > kReverseBelow) {
        engineForce = 0.f;
        brake = in.brake * kBrakeDecel * mass;
    } else if (in.brake > 0.f && in.throttle == 0.f && -v < kReverseTop) {
        engineForce = -in.brake * kReverseAccel * mass;
    }
    // Placed after the branches so that it overrides them; the throttle already reads zero here.
    if (!canControl) brake = kHoldDecel * mass;

    for (std::size_t w = 0; w < wheels.size(); ++w) {
        const bool rear = w >= RearLeft;
        WheelDrive d{engineForce / 4.f, brake / 4.f, rear ? 0.f : steer_, kGrip * handling};
        if (rear && in.handbrake > 0.f) {
            d.engineForce = 0.f;
            // Halved because only the two rear wheels share the handbrake, while engine and foot
            // brake are split over four.
            d.brakeForce += in.handbrake * feel::kHandbrakeDecel * mass / 2.f;
        }
        if (rear) d.frictionSlip *= rearGrip();
        vehicle_->setDrive(w, d);
    }
    rigidbody_->addForce(-transform().up() * (kDownforce * v * v));
}

// Full at a standstill, falling to nothing at top speed (higher with nitro).
float VehicleController::driveForce(float v) const {
    const float top = tuning.topSpeed * (nitroOn_ ? kNitroTopSpeed : 1.f);
    if (v >= top) return 0.f;
    const float r = std::max(v, 0.f) / top;
    // The force falls with the square of speed: at half the top speed 75% is left. Rolling
    // backwards counts as standing still, so the throttle then gets full force.
    return kLaunchAccel * tuning.acceleration * rigidbody_->mass * (1.f - r * r);
}

void VehicleController::pushForward(float acceleration) {
    // Capped at the nitro top speed even when nitro is off.
    if (!rigidbody_ || speed() >= tuning.topSpeed * kNitroTopSpeed) return;
    rigidbody_->addForce(transform().forward() * (acceleration * rigidbody_->mass));
}

// --- nitro ---

void VehicleController::nitroStep(float dt) {
    const bool wasOn = nitroOn_;
    // The 1.5 threshold lies midway between boost at rest (1) and held (2). The reserve is tested
    // before draining, so a full one burns from 100 down to about 5 in some 4.75 seconds.
    nitroOn_ = canControl && useNitro && boostInput > 1.5f && throttleInput >= 0.8f && nitroReserve > kNitroMin;
    if (!nitroOn_) {
        // A burst that ran the reserve dry leaves the bottle empty for a
        // moment, so that holding the button does not re-fire at once.
        if (wasOn && nitroReserve <= kNitroMin) nitroPause_ = kNitroEmptyPause;
        // The reserve refills only once the pause has run out. Letting go early sets no pause, so
        // refilling starts in that same step.
        if (nitroPause_ > 0.f) nitroPause_ = std::max(0.f, nitroPause_ - dt);
        else nitroReserve = std::min(kNitroMax, nitroReserve + kNitroRegen * dt);
        if (nitroPlaying()) setNitroPlaying(false);
        return;
    }
    nitroReserve = std::max(0.f, nitroReserve - kNitroDrain * dt);
    pushForward(kNitroAccel * tuning.nitroPower);
    // The playing state doubles as the mark of a burst already counted, so `i` rises on its first
    // step and not on every one.
    if (nitroPlaying()) return;  // the same burst goes on
    setNitroPlaying(true);
    ++i;
    if (RaceTally* tally = engine().service<RaceTally>(); tally && tally->nitroBursts) tally->nitroBursts(i);
}

bool VehicleController::nitroPlaying() const { return nitroSound ? nitroSound->playing : nitroPlaying_; }

void VehicleController::setNitroPlaying(bool on) {
    if (nitroSound) {
        if (on) nitroSound->play();
        else nitroSound->stop();
    } else {
        nitroPlaying_ = on;
    }
}

// --- state ---

float VehicleController::speed() const {
    // Signed: negative in reverse, and a purely sideways slide reads as zero.
    return rigidbody_ ? glm::dot(rigidbody_->velocity, transform().forward()) : 0.f;
}

// --- put back ---

void VehicleController::respawnAt(Vec3 position, Quat rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    if (rigidbody_) {
        rigidbody_->setVelocity(Vec3{0.f});
        rigidbody_->setAngularVelocity(Vec3{0.f});
        // Comes after the transform is set, since the body takes its pose from there.
        rigidbody_->syncFromTransform();
    }
    if (vehicle_) vehicle_->reset();
    steer_ = 0.f;
    drift_ = 0.f;
    stuckFrom_ = position;
    stuckTime_ = flippedTime_ = offRoadTime_ = 0.f;
    sinceReset_ = 0.f;
    // Forgets the wheels' last marks, so that no strip is drawn from the old place to the new one.
    lastMark_.fill(-1);
    wallYaw_ = 0.f;
}

}  // namespace dl
