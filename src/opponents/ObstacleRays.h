#pragma once
// The six obstacle rays a waypoint tracker casts every physics step, and
// how their hits become a steering suggestion. Kept apart from the casting
// so that the weighing stands on its own.

#include <array>
#include <optional>
#include <span>

#include "platform/physics/Physics.h"

namespace dl {

enum class RayReach { Wide, Tight, Side };  // which length setting a ray uses

struct ObstacleRay {
    float angleDegrees;     // from the vehicle's forward, positive to its right
    RayReach reach;
    float weightAtContact;  // the weight of a hit at distance 0
};

// In casting order. Obstacles on the right weigh negative (turn left).
inline constexpr std::array<ObstacleRay, 6> kObstacleRays{{
    {25.f, RayReach::Wide, -0.5f},   // wide right
    {-25.f, RayReach::Wide, 0.5f},   // wide left
    {7.f, RayReach::Tight, -1.f},    // tight right
    {-7.f, RayReach::Tight, 1.f},    // tight left
    {90.f, RayReach::Side, -1.f},    // side right
    {-90.f, RayReach::Side, 1.f},    // side left
}};

// What one ray met: the distance of a counted hit, or nothing.
struct RayReading {
    std::optional<float> hitDistance;
    float length = 0.f;
};

struct RaySteering {
    float rayInput = 0.f;
    bool raycasting = false;
    bool ignoreWaypointNow = false;
};

// A hit counts unless it is a trigger volume or part of the caster's own
// vehicle; only the first thing along the ray is looked at.
bool countsAsObstacle(const std::optional<RayHit>& hit, const GameObject& self);

// A counted hit at distance d weighs w × (1 − d / length); the suggestion
// is the sum, strong when its size is above 0.5. Readings pair with
// kObstacleRays by position.
RaySteering steeringFrom(std::span<const RayReading, kObstacleRays.size()> readings);

}  // namespace dl
