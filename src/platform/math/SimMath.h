#pragma once
// The float functions the simulation uses: every sine, arc tangent,
// exponential and power that can change where a body ends up goes through
// here. The C library's versions differ in the last bit between x86-64,
// arm64 and the browser, and one ulp is enough for a race to part ways a few
// hundred steps later; these call SLEEF's portable scalar functions, whose
// answers are the same bits on every machine (SimMath.cpp says which of
// its versions are). Bullet's own btSin, btAtan2 and the rest call the
// same ones (scripts/patches/bullet-sleef.patch).
//
// scripts/check-maths keeps the game's code on these: outside the front end
// (drawing, sound), no std::sin, atan2f, glm::slerp and the like.

#include "platform/engine/Math.h"

namespace dl::sim {

// Functions of their arguments alone ([[gnu::const]]): a second call with
// the same argument is the first one's answer, not another call.
[[gnu::const]] float sin(float x);
[[gnu::const]] float cos(float x);
[[gnu::const]] float tan(float x);
[[gnu::const]] float asin(float x);
[[gnu::const]] float acos(float x);
[[gnu::const]] float atan(float x);
[[gnu::const]] float atan2(float y, float x);
[[gnu::const]] float exp(float x);
[[gnu::const]] float pow(float x, float y);
[[gnu::const]] float hypot(float x, float y);
struct SinCos {
    float sin, cos;
};
// Both at once, for a little more than the price of one.
[[gnu::const]] SinCos sincos(float x);

// glm::angleAxis on these functions: the rotation by `radians` about the
// unit vector `axis`.
Quat angleAxis(float radians, Vec3 axis);
// glm::slerp on these functions: from `a` (t = 0) to `b` (t = 1) the short
// way round, straight interpolation when the two are almost one rotation.
Quat slerp(Quat a, Quat b, float t);

}  // namespace dl::sim
