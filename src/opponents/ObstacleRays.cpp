/*
 * Decides which ray hits count as obstacles and folds the counted distances into one signed
 * steering value, with flags for any hit and for a strong one.
 */
#include "opponents/ObstacleRays.h"

#include <cmath>

namespace dl {

bool countsAsObstacle(const std::optional<RayHit>& hit, const GameObject& self) {
    return hit && !hit->isTrigger && hit->root != &self;
}

RaySteering steeringFrom(std::span<const RayReading, kObstacleRays.size()> readings) {
    RaySteering out;
    float sum = 0.f;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const RayReading& r = readings[k];
        if (!r.hitDistance || r.length <= 0.f) continue;  // a ray of no length meets nothing
        out.raycasting = true;
        // A wide right hit at 5 of 20 gives -0.5 × 0.75 = -0.375; a tight right hit at 10 of 20
        // adds -0.5. The sum of -0.875 is strong.
        sum += kObstacleRays[k].weightAtContact * (1.f - *r.hitDistance / r.length);
    }
    if (!out.raycasting) return out;
    out.rayInput = sum;
    // Equal hits on both sides cancel: raycasting is then true with an input of 0, which is not
    // strong.
    out.ignoreWaypointNow = std::fabs(sum) > 0.5f;
    return out;
}

}  // namespace dl
