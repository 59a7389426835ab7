// Putting a vehicle back on the road. While it takes control, a vehicle
// that has hardly moved for a while (wedged against a wall), lies on its
// side or roof, or has left the road is put back at the last waypoint it
// passed, facing the next one, at rest, beside any vehicle already there.
// The player's reset key and button do the same at once. Its counters and
// the race clock are not touched.

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {

constexpr float kRespawnLift = 0.3f;
constexpr float kUpsideDown = 0.3f;  // the body's up below this (of 1) lies on its side or roof
constexpr float kPassReach = 25.f;   // metres: a waypoint further off than this is not being passed
constexpr int kPassAhead = 4;        // waypoints ahead of the last one that may be passed in one step
constexpr float kClearance = 3.f;    // metres from any other vehicle that a put-back spot keeps
constexpr float kSpotStep = 3.5f;    // metres between the spots tried across the road

Quat facing(Vec3 direction, Quat fallback) {
    const Vec2 flat{direction.x, direction.z};
    if (glm::length(flat) < 1e-3f) return fallback;
    return sim::angleAxis(sim::atan2(flat.x, flat.y), kUp);
}

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

const GameObject* at(const std::vector<GameObject*>& list, int i) {
    const int n = static_cast<int>(list.size());
    return list[static_cast<std::size_t>(((i % n) + n) % n)];
}

}  // namespace

void VehicleController::watchForTrouble(float dt) {
    sincePassed_ += dt;
    sinceReset_ = std::min(sinceReset_ + dt, kNoMarksAfterReset);
    trackProgress();
    if (!canControl) {
        stuckFrom_ = transform().position();
        stuckTime_ = flippedTime_ = offRoadTime_ = 0.f;
        return;
    }
    const Vec3 here = transform().position();
    // Only a vehicle that is trying to go is stuck: one parked with no
    // input stays where it is.
    const bool trying = throttleInput > 0.1f || brakeInput > 0.1f;
    if (!trying || glm::distance(here, stuckFrom_) >= kStuckDistance) {
        stuckFrom_ = here;
        stuckTime_ = 0.f;
    } else {
        stuckTime_ += dt;
    }
    flippedTime_ = transform().up().y < kUpsideDown ? flippedTime_ + dt : 0.f;
    offRoadTime_ = offRoad() ? offRoadTime_ + dt : 0.f;
    if (stuckTime_ >= kStuckFor || flippedTime_ >= kFlippedFor || offRoadTime_ >= kOffRoadFor) putBack();
}

// The player's own reset always goes back to the last waypoint passed.
void VehicleController::requestReset() {
    if (!canControl) return;
    if (controlTap && !controlTap->reset(*this)) return;
    resetNow();
}

void VehicleController::resetNow() {
    ++resets;
    respawnOnRoad();
}

// Stuck again at the waypoint it was last put back at: the spot itself is
// the trouble, so it goes on to the next one.
void VehicleController::putBack() {
    ++resets;
    if (waypoints && !waypoints->waypoints.empty() && lastWaypoint == lastPutBackAt_)
        lastWaypoint = (lastWaypoint + 1) % static_cast<std::int32_t>(waypoints->waypoints.size());
    lastPutBackAt_ = lastWaypoint;
    respawnOnRoad();
}

// The waypoint's place, or the nearest spot across the road from it that no
// other vehicle is on (so that two put back at once are not stacked).
Vec3 VehicleController::clearSpotNear(Vec3 place, Vec3 across) const {
    const float room = roadHalfWidth > 0.f ? roadHalfWidth - 2.f : 0.f;
    const auto vehicles = scene().findObjectsOfType<VehicleController>();
    auto clear = [&](Vec3 spot) {
        for (const VehicleController* v : vehicles)
            if (v != this && v->gameObject().activeInHierarchy() &&
                flatDistance(v->transform().position(), spot) < kClearance)
                return false;
        return true;
    };
    for (float side = 0.f; side <= room; side += kSpotStep)
        for (float sign : {1.f, -1.f})
            if (clear(place + across * (side * sign))) return place + across * (side * sign);
    return place;
}

// The last waypoint passed: found once as the nearest, then moved on as the
// vehicle crosses the plane of each next one, so it never runs ahead of the
// vehicle and never goes back.
void VehicleController::trackProgress() {
    if (!waypoints || waypoints->waypoints.empty()) return;
    const auto& list = waypoints->waypoints;
    const int n = static_cast<int>(list.size());
    const Vec3 here = transform().position();
    if (!progressKnown_) {
        float best = INFINITY;
        for (int k = 0; k < n; ++k) {
            const GameObject* w = list[static_cast<std::size_t>(k)];
            if (!w) continue;
            const Vec3 d = waypoints->position(k) - here;
            const float dd = d.x * d.x + d.z * d.z + d.y * d.y * 4.f;  // height counts more: not the road below a bridge
            if (dd < best) {
                best = dd;
                lastWaypoint = k;
            }
        }
        progressKnown_ = best < INFINITY;
        return;
    }
    for (int ahead = 1; ahead <= kPassAhead; ++ahead) {
        const GameObject* w = at(list, lastWaypoint + ahead);
        const GameObject* after = at(list, lastWaypoint + ahead + 1);
        if (!w || !after) return;
        const Vec3 p = waypoints->position(lastWaypoint + ahead);
        const Vec3 along = waypoints->position(lastWaypoint + ahead + 1) - p;
        if (flatDistance(here, p) > kPassReach || glm::dot(Vec2{here.x - p.x, here.z - p.z}, Vec2{along.x, along.z}) < 0.f)
            continue;
        lastWaypoint = (lastWaypoint + ahead) % n;
        sincePassed_ = 0.f;
        return;
    }
}

// Further from the waypoints' line than the road reaches.
bool VehicleController::offRoad() const {
    if (roadHalfWidth <= 0.f || !waypoints || waypoints->waypoints.size() < 2) return false;
    const auto& list = waypoints->waypoints;
    const GameObject* a = at(list, lastWaypoint);
    const GameObject* b = at(list, lastWaypoint + 1);
    if (!a || !b) return false;
    const Vec3 here = transform().position();
    const Vec2 p{here.x, here.z};
    const Vec3 pa = waypoints->position(lastWaypoint), pb = waypoints->position(lastWaypoint + 1);
    const Vec2 from{pa.x, pa.z};
    const Vec2 to{pb.x, pb.z};
    return distanceToSegment(p, from, to) > roadHalfWidth;
}

void VehicleController::respawnOnRoad() {
    const auto* list = waypoints ? &waypoints->waypoints : nullptr;
    if (list && !list->empty()) {
        const GameObject* here = at(*list, lastWaypoint);
        const GameObject* next = at(*list, lastWaypoint + 1);
        if (here) {
            const Vec3 p = here->transform().position();
            const Vec3 ahead = next ? next->transform().position() - p : transform().forward();
            const Quat heading = facing(ahead, startRotation_);
            respawnAt(clearSpotNear(p, heading * kRight) + kUp * kRespawnLift, heading);
            return;
        }
    }
    respawnAt(startPosition_, startRotation_);
}

}  // namespace dl
