#pragma once
// Bullet shapes for colliders. Only the physics code includes this header.

#include <memory>

#include "platform/physics/BodyRecord.h"

namespace dl {

class Log;

// The collider's shape at `scale`, about the collider's centre. Boxes are
// boxes; a mesh is a triangle mesh for static and trigger records (its
// arrays kept in `rec`) and a convex hull on a rigid body. Null, and a line
// in the log, when the collider has no usable geometry.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3 scale, bool onRigidBody,
                                            BodyRecord& rec, Log& log);

}  // namespace dl
