/*
 * Converts between Euler degrees and quaternions; both directions rely on the order Ry * Rx * Rz,
 * so they must change together.
 */
#include "platform/engine/Math.h"

#include <cmath>

#include "platform/math/SimMath.h"

namespace dl {

Quat eulerDegrees(Vec3 d) {
    const Vec3 r = glm::radians(d);
    const Quat qy = sim::angleAxis(r.y, kUp);
    const Quat qx = sim::angleAxis(r.x, kRight);
    const Quat qz = sim::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

Vec3 toEulerDegrees(Quat q) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sx = -m[2][1];
    float x = sim::asin(glm::clamp(sx, -1.f, 1.f));
    float y, z;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis, so yaw
    // takes the whole turn.
    if (std::abs(sx) < 0.9999f) {
        y = sim::atan2(m[2][0], m[2][2]);
        z = sim::atan2(m[0][1], m[1][1]);
    } else {
        y = sim::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.f);
        if (w < 0) w += 360.f;
        // A tiny negative such as -1e-6 plus 360 rounds to exactly 360.
        if (w >= 360.f) w -= 360.f;
        return w;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace dl
