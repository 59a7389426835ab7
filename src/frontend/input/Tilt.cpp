#include "frontend/input/Tilt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dl::fe {

namespace {
constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;
}

Vec3 screenAxes(Vec3 d, ScreenTurn turn) {
    switch (turn) {
        case ScreenTurn::Portrait: break;
        case ScreenTurn::LandscapeRightSideUp: return {-d.y, d.x, d.z};  // the device's right edge is the top
        case ScreenTurn::LandscapeLeftSideUp: return {d.y, -d.x, d.z};
        case ScreenTurn::PortraitUpsideDown: return {-d.x, -d.y, d.z};
    }
    return d;
}

float rollDegrees(Vec3 s) {
    if (glm::length(s) < kTiltLeastReading) return 0.f;
    // Rolling the right edge down turns the screen's +x towards the ground,
    // away from the reading, so x goes negative. Against the rest of the
    // reading (y and z), so holding the screen tipped back changes nothing.
    return std::atan2(-s.x, std::hypot(s.y, s.z)) * kDegrees;
}

float tiltSteer(float degrees) {
    const float m = std::abs(degrees);
    if (!(m > kTiltDeadDegrees)) return 0.f;
    return std::copysign(std::min(1.f, (m - kTiltDeadDegrees) / (kTiltLockDegrees - kTiltDeadDegrees)), degrees);
}

float accelerometerTilt(Vec3 accel) { return tiltSteer(rollDegrees(accel)); }

void PhoneTilt::reading(Vec3 device, ScreenTurn turn) {
    const Vec3 s = screenAxes(device, turn);
    if (!(glm::length(s) >= kTiltLeastReading)) return;  // too weak, or not a number
    roll_ = rollDegrees(s);
    reporting_ = true;
    if (samples_ < kTiltZeroReadings) {
        zero_ += (roll_ - zero_) / static_cast<float>(++samples_);
    }
}

void PhoneTilt::recalibrate() {
    samples_ = 0;
    zero_ = 0.f;
}

}  // namespace dl::fe
