#pragma once
// Vectors and rotations for the whole game: GLM, with the conventions the
// engine uses throughout (y up, z forward, x right, angles in degrees unless
// a name says radians).

#include <cstdint>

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

// `from` moved towards `to` by at most `maxStep`.
inline float approach(float from, float to, float maxStep) {
    return from + glm::clamp(to - from, -maxStep, maxStep);
}

// The distance from `p` to the segment from `a` to `b` (to `a` when they
// are one point), in 2D or 3D.
template <glm::length_t N>
float distanceToSegment(glm::vec<N, float> p, glm::vec<N, float> a, glm::vec<N, float> b) {
    const glm::vec<N, float> ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::distance(p, a + ab * t);
}

// A small repeatable random stream (splitmix64): the same seed gives the
// same numbers on every run, so a race repeats exactly from its seed.
class SeedDraw {
public:
    explicit SeedDraw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t x = (state_ += 0x9E3779B97F4A7C15ull);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(static_cast<double>(next() >> 11) * 0x1.0p-53); }
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

}  // namespace dl
