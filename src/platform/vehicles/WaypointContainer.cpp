/*
 * Looks up waypoints by lap index, wrapping it into the list, and caches each world position on
 * first request, keyed by the object in that slot.
 */
#include "platform/vehicles/WaypointContainer.h"

#include "platform/engine/GameObject.h"

namespace dl {

namespace {
std::size_t wrapped(int index, std::size_t size) {
    const int n = static_cast<int>(size);
    // C++ remainders keep the sign: with n = 5, index -1 gives -1, then 4, the last slot.
    return static_cast<std::size_t>(((index % n) + n) % n);
}
}  // namespace

GameObject* WaypointContainer::at(int index) const { return waypoints[wrapped(index, waypoints.size())]; }

Vec3 WaypointContainer::position(int index) const {
    const std::size_t k = wrapped(index, waypoints.size());
    if (known_.size() != waypoints.size()) {
        known_.resize(waypoints.size(), nullptr);
        positions_.resize(waypoints.size());
    }
    const GameObject* w = waypoints[k];
    if (!w) return Vec3{0.f};
    // Only a different object here refreshes the position; one that merely moves keeps its old
    // one.
    if (known_[k] != w) {
        positions_[k] = w->transform().position();
        known_[k] = w;
    }
    return positions_[k];
}

}  // namespace dl
