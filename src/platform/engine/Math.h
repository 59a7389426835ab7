#pragma once
// Vectors and rotations for the whole game: GLM, with the conventions the
// engine uses throughout (y up, z forward, x right, angles in degrees unless
// a name says radians).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace dl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

inline Quat identityRotation() { return Quat{1.f, 0.f, 0.f, 0.f}; }

// Rotation from Euler angles in degrees, applied z, then x, then y (roll,
// pitch, yaw), the usual order for a y-up world.
Quat eulerDegrees(Vec3 degrees);
// The Euler angles in degrees (each in [0, 360)) of a rotation, inverse of eulerDegrees.
Vec3 toEulerDegrees(Quat q);

}  // namespace dl
