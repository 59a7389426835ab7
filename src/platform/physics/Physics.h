#pragma once
// What game code sees of physics: colliders and rigid bodies as components,
// layers, and ray casts. The Bullet world behind them lives in
// PhysicsWorld (with RaycastVehicle for vehicles' wheels): the only code
// that knows Bullet. A Rigidbody is simulated with the solid colliders on
// its object and on children without a Rigidbody of their own; it needs at
// least one. Game code moves a simulated object through its Rigidbody
// (syncFromTransform after setting the transform), not its transform alone.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class Engine;

// Layers of the race scene; an object's layer is GameObject::layer().
namespace layers {
inline constexpr int Default = 0;
inline constexpr int Road = 8;
inline constexpr int Wall = 9;
inline constexpr int Vehicle = 10;
inline constexpr int Trigger = 11;
inline constexpr int Prop = 12;
// Ground beside the road (aprons, verges): wheels stand on it, but it is not road.
inline constexpr int Verge = 13;
inline constexpr int kCount = 32;
}  // namespace layers
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }

enum class ShapeKind { Box, Mesh };

// A collision shape on an object. Static unless the object (or a parent)
// carries a Rigidbody. A trigger reports contacts and does not collide.
class Collider : public Component {
public:
    std::string_view typeName() const override { return "Collider"; }
    ShapeKind shape = ShapeKind::Box;
    Vec3 center{0.f};          // in the object's local coordinates
    Vec3 size{1.f};            // box: full extents
    std::vector<Vec3> vertices;        // mesh: local coordinates
    std::vector<std::uint32_t> indices;// mesh: three per triangle
    bool isTrigger = false;
    float friction = 0.9f;

    void fields(Fields& f) override {
        f("center", center);
        f("size", size);
        f("isTrigger", isTrigger);
    }
};

// A moving body. Its object's transform follows the simulation.
class Rigidbody : public Component {
public:
    std::string_view typeName() const override { return "Rigidbody"; }
    float mass = 1.f;
    Vec3 centerOfMass{0.f};
    float linearDamping = 0.05f;
    float angularDamping = 0.3f;
    bool isKinematic = false;
    // Read back from the simulation every step; writing it sets the body's velocity.
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};

    // Requests, applied by the world at the next physics step.
    void addForce(Vec3 f) { pendingForce += f; }
    void setVelocity(Vec3 v) { velocity = v; velocityDirty = true; }
    void setAngularVelocity(Vec3 w) { angularVelocity = w; angularVelocityDirty = true; }
    // Puts the body at the object's current transform (after a teleport).
    void syncFromTransform() { teleportDirty = true; }

    Vec3 pendingForce{0.f};
    bool velocityDirty = false;
    bool angularVelocityDirty = false;
    bool teleportDirty = false;
    void* body = nullptr;  // the world's own handle

    void fields(Fields& f) override {
        f("mass", mass);
        f("velocity", velocity);
        f("isKinematic", isKinematic);
    }
};

struct RayHit {
    GameObject* collider = nullptr;  // the object whose collider was hit
    GameObject* root = nullptr;      // its topmost parent
    float distance = 0.f;
    bool isTrigger = false;
    Vec3 point{0.f};
    Vec3 normal{0.f};
};

// The first collider along the ray (trigger volumes included), or nothing.
std::optional<RayHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                              LayerMask mask = kAllLayers);

// Several rays from one origin at once, cheaper than one call each: out[k]
// is what raycast gives for directions[k] and maxDistances[k].
void raycastFan(Engine& engine, Vec3 origin, std::span<const Vec3> directions, std::span<const float> maxDistances,
                LayerMask mask, std::span<std::optional<RayHit>> out);

// Whether the body touched an object on one of `mask`'s layers in the
// last physics step; false without a physics world.
bool touchesLayers(Engine& engine, const Rigidbody& rb, LayerMask mask);

// Where the body pressed on objects of `mask`'s layers in the last physics
// step: how many contact points, their mean place and the unit mean of
// their normals, pointing from those objects towards the body.
struct ContactSummary {
    int points = 0;
    Vec3 point{0.f};
    Vec3 normal{0.f};
};
ContactSummary contactsWith(Engine& engine, const Rigidbody& rb, LayerMask mask);

// The topmost parent of an object (itself when it has none).
GameObject* rootOf(GameObject* o);

}  // namespace dl
