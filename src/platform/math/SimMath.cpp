#include "platform/math/SimMath.h"

#include <limits>

#if DUSTLINE_SLEEF
#include <sleef.h>
#else
#include <cmath>
#endif

namespace dl::sim {

#if DUSTLINE_SLEEF
// SLEEF's plain-C builds ("purec"), with its own argument reduction and
// polynomials in plain float arithmetic, and no vector or fused
// multiply-add variant that would answer differently on another processor.
float sin(float x) { return Sleef_cinz_sinf1_u10purec(x); }
float cos(float x) { return Sleef_cinz_cosf1_u10purec(x); }
float tan(float x) { return Sleef_cinz_tanf1_u10purec(x); }
float asin(float x) { return Sleef_cinz_asinf1_u10purec(x); }
float acos(float x) { return Sleef_cinz_acosf1_u10purec(x); }
float atan(float x) { return Sleef_cinz_atanf1_u10purec(x); }
float atan2(float y, float x) { return Sleef_cinz_atan2f1_u10purec(y, x); }
float exp(float x) { return Sleef_cinz_expf1_u10purec(x); }
float pow(float x, float y) { return Sleef_cinz_powf1_u10purec(x, y); }
float hypot(float x, float y) { return Sleef_cinz_hypotf1_u05purec(x, y); }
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

Quat angleAxis(float radians, Vec3 axis) {
    const float half = radians * 0.5f;
    const float s = sin(half);
    return Quat{cos(half), axis.x * s, axis.y * s, axis.z * s};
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
