#pragma once
// The float functions the simulation uses: every sine, arc tangent,
// exponential and power that can change where a body ends up goes through
// here. The C library's versions differ in the last bit between x86-64,
// arm64 and the browser, and one ulp is enough for a race to part ways a few
// hundred steps later; these call SLEEF's portable scalar functions (1 ulp),
// whose answers are the same bits on every machine. Bullet's own btSin,
// btAtan2 and the rest call the same functions (scripts/bullet-deps).
//
// scripts/check-maths keeps the game's code on these: outside the front end
// (drawing, sound), no std::sin, atan2f, glm::slerp and the like.

#include "platform/engine/Math.h"

namespace dl::sim {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float pow(float x, float y);
float hypot(float x, float y);

// glm::angleAxis on these functions: the rotation by `radians` about the
// unit vector `axis`.
Quat angleAxis(float radians, Vec3 axis);
// glm::slerp on these functions: from `a` (t = 0) to `b` (t = 1) the short
// way round, straight interpolation when the two are almost one rotation.
Quat slerp(Quat a, Quat b, float t);

}  // namespace dl::sim
