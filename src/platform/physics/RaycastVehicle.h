#pragma once
// A raycast vehicle on a Rigidbody the physics world simulates: each wheel
// is a ray down from its suspension mount; the suspension holds the body up
// and the wheels' contacts drive, brake and steer it. The wheels' rays see
// only the ground layers given, so trigger volumes and other vehicles do
// not lift a wheel. Step it in the physics hook, before the world's step.

#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"

namespace dl {

class Engine;
class PhysicsWorld;

struct WheelMount {
    Vec3 connection{0.f};    // top of the suspension, in the vehicle object's coordinates
    float radius = 0.35f;
    float restLength = 0.25f;
    bool front = false;
};

struct SuspensionTuning {
    float stiffness = 40.f;           // per unit of the body's mass
    float compressionDamping = 3.5f;  // per unit of mass
    float relaxationDamping = 4.5f;
    float maxTravel = 0.2f;           // metres either side of the rest length
    float maxForce = 9000.f;          // newtons, per wheel
    float rollInfluence = 0.1f;       // how much side grip rolls the body (0 none, 1 fully)
};

// What drives one wheel this step.
struct WheelDrive {
    float engineForce = 0.f;   // newtons, along the wheel; negative backwards
    float brakeForce = 0.f;    // newtons at most, against the wheel's rolling
    float steering = 0.f;      // radians, positive to the right
    float frictionSlip = 2.f;  // grip: the friction coefficient of the tyre
};

struct WheelContact {
    bool onGround = false;
    float suspensionLength = 0.f;  // from the mount to the wheel centre
    float grip = 1.f;              // 1 holding; below 1 the tyre slides
    Vec3 point{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    float forwardSpeed = 0.f;      // of the ground under the wheel, along and across it
    float sideSpeed = 0.f;
    LayerMask groundLayers = 0;    // the layers of what the wheel stands on; 0 in the air
};

class RaycastVehicle {
public:
    RaycastVehicle(std::vector<WheelMount> mounts, SuspensionTuning tuning, LayerMask ground);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    // Follows the body the engine's physics world keeps for `rb` (making the
    // vehicle anew when the world has made a new body); false while there is none.
    bool attach(Engine& engine, Rigidbody& rb);
    bool attached() const;

    void setDrive(std::size_t wheel, const WheelDrive& drive);
    const WheelDrive& drive(std::size_t wheel) const { return drives_[wheel]; }
    // Casts the wheels' rays and applies suspension, drive and grip to the body.
    void update(float dt);
    // Adds to the body's velocities at once, as the wheels' own impulses do
    // (a Rigidbody's velocity request would wipe those out at the step).
    void changeVelocity(Vec3 linear, Vec3 angular);
    // The body's motion as the wheels left it this step (world coordinates),
    // and a change to it made at once, as the wheels' own impulses are: help
    // for an arcade slide that tyres alone would not give. Nothing while
    // not attached.
    Vec3 bodyVelocity() const;
    Vec3 bodyAngularVelocity() const;
    void setBodyMotion(Vec3 velocity, Vec3 angularVelocity);
    // Forgets suspension motion (after a teleport).
    void reset();

    // The wheels' rays start from the triangle each wheel stood on last
    // step (WheelGround.h); on by default, for every vehicle in the process.
    static void setGroundCache(bool on);
    static bool groundCache();

    std::size_t wheelCount() const { return mounts_.size(); }
    const WheelContact& contact(std::size_t wheel) const { return contacts_[wheel]; }

private:
    struct Bullet;
    void build(PhysicsWorld& world, Rigidbody& rb);
    void readContacts();

    std::vector<WheelMount> mounts_;
    SuspensionTuning tuning_;
    LayerMask ground_;
    std::vector<WheelDrive> drives_;
    std::vector<WheelContact> contacts_;
    std::unique_ptr<Bullet> bt_;
};

}  // namespace dl
