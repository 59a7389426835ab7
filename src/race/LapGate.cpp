/*
 * Weighs a vehicle's count of passed waypoints against a share of the container's size.
 */
#include "race/LapGate.h"

#include "opponents/Ostrel_AI.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

bool cameTheWayRound(const GameObject& vehicle, float share) {
    const auto* tracker = vehicle.getComponent<Ostrel_AI>();
    if (!tracker || !tracker->waypointsContainer) return true;
    const auto count = static_cast<float>(tracker->waypointsContainer->waypoints.size());
    // With 10 waypoints and a share of 0.75 the bar is 7.5: 8 passed count, 7 do not.
    return static_cast<float>(tracker->totalWaypointPassed) >= share * count;
}

}  // namespace dl
