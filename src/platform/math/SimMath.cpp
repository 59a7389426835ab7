#include "platform/math/SimMath.h"

#include <limits>

#if DUSTLINE_SLEEF
#include <sleef.h>
#else
#include <cmath>
#endif

namespace dl::sim {

#if DUSTLINE_SLEEF
// SLEEF's plain-C builds ("purec"): its own argument reduction and
// polynomials in plain float arithmetic, no vector or fused multiply-add
// variant. Which of its versions is the same on x86-64 and arm64 was
// measured on Debian's builds of SLEEF 3.5.1, over a few million inputs
// each (dense near 0 and near the multiples of pi/4): the 1 ulp sine and
// cosine (u10); not the 3.5 ulp ones (u35), nor either tangent, whose
// reductions round a half to an even quadrant on arm64 and away from zero
// on x86-64. The tangent is the 1 ulp sine over the cosine. The inverse
// functions have no such reduction, and their 3.5 ulp versions (a few
// times faster) are the same.
float sin(float x) { return Sleef_cinz_sinf1_u10purec(x); }
float cos(float x) { return Sleef_cinz_cosf1_u10purec(x); }
float tan(float x) {
    const Sleef_float_2 sc = Sleef_cinz_sincosf1_u10purec(x);
    return sc.x / sc.y;
}
float asin(float x) { return Sleef_cinz_asinf1_u35purec(x); }
float acos(float x) { return Sleef_cinz_acosf1_u35purec(x); }
float atan(float x) { return Sleef_cinz_atanf1_u35purec(x); }
float atan2(float y, float x) { return Sleef_cinz_atan2f1_u35purec(y, x); }
float exp(float x) { return Sleef_cinz_expf1_u10purec(x); }
float pow(float x, float y) { return Sleef_cinz_powf1_u10purec(x, y); }
float hypot(float x, float y) { return Sleef_cinz_hypotf1_u35purec(x, y); }
#else
// The browser build, whose library prefix has no SLEEF yet: the C library's
// functions, which are right but not the same bits as the native builds'.
float sin(float x) { return std::sin(x); }
float cos(float x) { return std::cos(x); }
float tan(float x) { return std::tan(x); }
float asin(float x) { return std::asin(x); }
float acos(float x) { return std::acos(x); }
float atan(float x) { return std::atan(x); }
float atan2(float y, float x) { return std::atan2(y, x); }
float exp(float x) { return std::exp(x); }
float pow(float x, float y) { return std::pow(x, y); }
float hypot(float x, float y) { return std::hypot(x, y); }
#endif

SinCos sincos(float x) {
    // No angle (a wheel not steered, no turn) without the call, with the
    // same answer: the sine of a zero is that zero, sign and all.
    if (x == 0.f) return {x, 1.f};
#if DUSTLINE_SLEEF
    const Sleef_float_2 sc = Sleef_cinz_sincosf1_u10purec(x);
    return {sc.x, sc.y};
#else
    return {std::sin(x), std::cos(x)};
#endif
}

Quat angleAxis(float radians, Vec3 axis) {
    const SinCos half = sincos(radians * 0.5f);
    return Quat{half.cos, axis.x * half.sin, axis.y * half.sin, axis.z * half.sin};
}

Quat slerp(Quat a, Quat b, float t) {
    float cosine = glm::dot(a, b);
    if (cosine < 0.f) {
        b = -b;
        cosine = -cosine;
    }
    if (cosine > 1.f - std::numeric_limits<float>::epsilon()) {
        return Quat{glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t), glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t)};
    }
    const float angle = acos(cosine);
    return (sin((1.f - t) * angle) * a + sin(t * angle) * b) / sin(angle);
}

}  // namespace dl::sim
