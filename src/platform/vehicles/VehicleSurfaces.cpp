// How the bike meets what is around it. A wall is glanced off: what still
// goes into it goes, the bike keeps its speed along it and is turned to run
// with it, and the wall neither lifts nor tips it. Off the road (on the
// verge) the bike is slower and grips less, and its wheels throw dust.

#include "platform/vehicles/VehicleSurfaces.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicles/DustLayer.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

using namespace surfaces;

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0.f, v.z}; }

// The way along a wall (its flat normal n) nearer to the flat direction d.
Vec3 alongWall(Vec3 n, Vec3 d) {
    const Vec3 t = glm::normalize(glm::cross(n, kUp));
    return glm::dot(d, t) < 0.f ? -t : t;
}

// Radians of yaw (positive to the right) from one flat unit direction to another.
float yawTo(Vec3 from, Vec3 to) { return sim::atan2(glm::dot(glm::cross(from, to), kUp), glm::dot(from, to)); }

// A velocity on a wall: what still goes into it goes, the wall lifts it
// no faster than kWallLift, and the scrape costs a little along it.
Vec3 offTheWall(Vec3 v, Vec3 n, float dt) {
    if (const float into = glm::dot(v, n); into < 0.f) v -= n * into;
    v.y = std::min(v.y, kWallLift);
    if (const float along = glm::length(flat(v)); along > 1e-3f) {
        const float keep = std::max(0.f, along - kScrapeDecel * dt) / along;
        v.x *= keep;
        v.z *= keep;
    }
    return v;
}

// A small fixed sequence in [-1, 1]: puffs scatter the same way every race.
float jitter(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.f;
}

}  // namespace

void VehicleController::findDustLayer() { dust_ = &DustLayer::findOrCreate(scene()); }

// Uses the last step's contacts, before this step's wheels push the body.
// The turn along the wall lasts only while the bike touches it: the yaw
// rate it set is taken back once the bike is off the wall, so the bike
// does not go on spinning away from it.
void VehicleController::glanceOffWalls(float dt) {
    offWallFor_ += dt;
    const ContactSummary c = contactsWith(engine(), *rigidbody_, layerBit(layers::Wall));
    const Vec3 out = flat(c.normal);
    Vec3 w = rigidbody_->angularVelocity;
    w.y -= wallYaw_;  // the bike's own yaw rate, without the wall's turn
    wallYaw_ = 0.f;
    const bool touching = c.points > 0 && glm::length(out) >= kWallFacing;
    // The hit's own kick spins the bike no faster than this, there and
    // for a moment after: it slides on along the wall rather than spinning out.
    if (touching || offWallFor_ <= kSettleFor) w.y = std::clamp(w.y, -kWallSpin, kWallSpin);
    atWall_ = touching;
    wallContact_ = c.points > 0;
    if (!touching) {
        vehicle_->changeVelocity(Vec3{0.f}, w - rigidbody_->angularVelocity);
        return;
    }
    if (offWallFor_ > kNewHitAfter) ++wallHits_;
    offWallFor_ = 0.f;
    wallNormal_ = glm::normalize(out);
    const Vec3 v = offTheWall(rigidbody_->velocity, wallNormal_, dt);
    if (const float tilt = glm::length(flat(w)); tilt > kWallTilt) {
        w.x *= kWallTilt / tilt;
        w.z *= kWallTilt / tilt;
    }
    // Nose towards the wall: turn it along the wall, the way it points more.
    const Vec3 heading = flat(transform().forward());
    if (glm::length(heading) > 1e-3f && glm::dot(heading, wallNormal_) < 0.f) {
        const Vec3 h = glm::normalize(heading);
        const float angle = yawTo(h, alongWall(wallNormal_, h));
        if (std::abs(angle) <= kAlignUpTo) {
            const float turn = angle / kAlignTime;
            wallYaw_ = turn - w.y;
            w.y = turn;
        }
    }
    vehicle_->changeVelocity(v - rigidbody_->velocity, w - rigidbody_->angularVelocity);
}

// After drive() set the wheels: those on the verge grip less, and the
// bike's top speed falls with the share of its wheels there.
void VehicleController::applySurfaces() {
    int grounded = 0, off = 0;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        const WheelContact& c = vehicle_->contact(w);
        if (!c.onGround) continue;
        ++grounded;
        if (c.groundLayers & layerBit(layers::Road)) continue;
        ++off;
        WheelDrive d = vehicle_->drive(w);
        d.frictionSlip *= kVergeGrip;
        vehicle_->setDrive(w, d);
    }
    offRoadShare_ = grounded > 0 ? static_cast<float>(off) / static_cast<float>(grounded) : 0.f;
    steerOffTheWall();
    if (off == 0) return;
    const float top = tuning.topSpeed * (1.f - (1.f - kVergeTopSpeed) * offRoadShare_);
    const float v = speed();
    if (v < top - kVergeEase) return;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        WheelDrive d = vehicle_->drive(w);
        if (d.engineForce > 0.f) d.engineForce *= std::clamp((top - v) / kVergeEase, 0.f, 1.f);
        if (v > top) d.brakeForce += kVergeSlowDown * offRoadShare_ * rigidbody_->mass / 4.f;
        vehicle_->setDrive(w, d);
    }
}

// Against a wall, front wheels steered into it are turned no further
// than along it: the bike scrapes on instead of scrubbing to a halt.
void VehicleController::steerOffTheWall() {
    const Vec3 heading = flat(transform().forward());
    if (!atWall_ || glm::length(heading) < 1e-3f) return;
    const Vec3 h = glm::normalize(heading);
    for (std::size_t w = 0; w < RearLeft; ++w) {
        WheelDrive d = vehicle_->drive(w);
        const Vec3 rolls = sim::angleAxis(d.steering, kUp) * h;
        if (glm::dot(rolls, wallNormal_) >= 0.f) continue;
        const float along = yawTo(h, alongWall(wallNormal_, rolls));
        d.steering = std::clamp(along, -std::abs(d.steering), std::abs(d.steering));
        vehicle_->setDrive(w, d);
    }
}

// Each wheel off the road throws a puff every kDustEvery metres it goes.
void VehicleController::throwDust(float dt) {
    if (!dust_) return;
    const Vec3 bike = rigidbody_->velocity;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        const WheelContact& c = vehicle_->contact(w);
        const float going = sim::hypot(c.forwardSpeed, c.sideSpeed);
        if (!c.onGround || (c.groundLayers & layerBit(layers::Road)) || going < kDustSpeed) {
            dustDue_[w] = 0.f;
            continue;
        }
        for (dustDue_[w] -= going * dt; dustDue_[w] <= 0.f; dustDue_[w] += kDustEvery) {
            const Vec3 scatter{jitter(dustSeed_), 0.f, jitter(dustSeed_)};
            const Vec3 velocity = bike * kDustTrail + kUp * (kDustRise * (0.7f + 0.3f * jitter(dustSeed_))) + scatter * 0.6f;
            dust_->emit(c.point + kUp * 0.15f + scatter * 0.2f, velocity, kDustLife * (0.85f + 0.15f * jitter(dustSeed_)));
        }
    }
}

}  // namespace dl
