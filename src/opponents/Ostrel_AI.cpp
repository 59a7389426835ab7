/*
 * Tracks a vehicle's way round a waypoint list and senses obstacles ahead and beside it. Each
 * physics step first checks the distance to the current waypoint and passes its position to the
 * navigation agent, then casts the rays from the front axle and stores the steering they suggest.
 * The frame hook separately pins the agent to that same axle point. Both hooks do nothing while
 * the vehicle refuses control, so counters and ray results then keep their last values.
 */
#include "opponents/Ostrel_AI.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {
constexpr Vec4 kRayColor{1.f, 1.f, 1.f, 1.f};
constexpr Vec4 kHitColor{1.f, 0.f, 0.f, 1.f};
}  // namespace

// --- creation ---

void Ostrel_AI::created() {
    carController = gameObject().getComponent<VehicleController>();
    rigid = gameObject().getComponent<Rigidbody>();
    // A container that is already set is kept; the scene is searched only when there is none.
    if (!waypointsContainer) waypointsContainer = scene().findObjectOfType<WaypointContainer>();
    makeNavigator();
}

void Ostrel_AI::makeNavigator() {
    // A child at the vehicle's origin; the frame hook then holds it at the pivot.
    GameObject* holder = scene().createObject("Navigator", &gameObject());
    navigator = holder->addComponent<NavAgent>();
    navigator->radius = 1.f;
    navigator->speed = 1.f;
    navigator->angularSpeed = 100000.f;
    navigator->acceleration = 100000.f;
    navigator->height = 1.f;
    navigator->avoidancePriority = 99;
}

// --- every frame and every physics step, while the vehicle accepts control ---

bool Ostrel_AI::controlOn() const { return carController && carController->canControl; }

void Ostrel_AI::update() {
    // Overwrites the position every frame, so whatever distance the agent has moved by itself does
    // not accumulate.
    if (controlOn() && navigator) navigator->transform().setPosition(pivot());
}

void Ostrel_AI::fixedUpdate() {
    if (!controlOn()) return;
    Navigation();
    FixedRaycasts();
}

Vec3 Ostrel_AI::pivot() const {
    GameObject* wheel = carController ? carController->frontLeftWheel() : nullptr;
    // The wheel's local z is its offset along the vehicle; without a controller or wheel the pivot
    // falls back to the vehicle's origin.
    const float axle = wheel ? wheel->transform().localPosition().z : 0.f;
    return transform().position() + transform().forward() * axle;
}

// --- waypoints ---

GameObject* Ostrel_AI::waypoint(int index) const {
    // Reads the container unchecked, so callers must first make sure it is set, as Navigation
    // does.
    const auto& list = waypointsContainer->waypoints;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

void Ostrel_AI::Navigation() {
    if (!waypointsContainer) {
        log().error("Waypoints Container Couldn't Found!");
        return;
    }
    const int count = static_cast<int>(waypointsContainer->waypoints.size());
    if (count == 0) {
        log().error("Waypoints Container Doesn't Have Any Waypoints!");
        return;
    }
    GameObject* target = waypoint(currentWaypoint);
    if (!target) return;  // a starting index outside the list, or a hole in it

    // Measured across the ground: the waypoint's height does not count.
    const Vec3 at = target->transform().position();
    const Vec3 level{at.x, transform().position().y, at.z};
    // In the vehicle's local space, so its scale affects the result. At scale 1, a vehicle at (0,
    // 1, 0) and a waypoint at (30, 9, 20) give the length of (30, 0, 20), about 36, which passes a
    // radius of 40.
    const float passDistance = glm::length(transform().inverseTransformPoint(level));

    // Set before the index can advance, so after a pass the agent gets the next waypoint one
    // physics step later.
    if (navigator && navigator->isOnNavMesh()) navigator->setDestination(at);

    // At most one waypoint is counted per step, even when the next one is already within the
    // radius.
    if (passDistance < static_cast<float>(nextWaypointPassRadius)) {
        ++currentWaypoint;
        ++totalWaypointPassed;
        // In a list of 12, passing index 11 makes the index 12, which returns to 0 and adds a lap.
        // The total is not reset, so it keeps growing across laps.
        if (currentWaypoint >= count) {
            currentWaypoint = 0;
            ++lap;
        }
    }
}

// --- obstacle rays ---

float Ostrel_AI::lengthOf(RayReach reach) const {
    switch (reach) {
        case RayReach::Wide: return static_cast<float>(wideRayLength);
        case RayReach::Tight: return static_cast<float>(tightRayLength);
        case RayReach::Side: return static_cast<float>(sideRayLength);
    }
    return 0.f;
}

void Ostrel_AI::FixedRaycasts() {
    const Vec3 from = pivot();
    const Vec3 forward = transform().forward();
    // Turning forward about up by a ray's angle; the two are at right angles,
    // so the turn is cos·forward + sin·(up × forward).
    const Vec3 right = glm::cross(transform().up(), forward);
    // Computed once and shared by all trackers, since the angles are constants. At 90 degrees the
    // pair is about (0, 1), which gives pure right; a negative angle makes the sine negative and
    // leans the ray left.
    static const auto turns = [] {
        std::array<Vec2, kObstacleRays.size()> cs;
        for (std::size_t k = 0; k < cs.size(); ++k) {
            const float a = glm::radians(kObstacleRays[k].angleDegrees);
            cs[k] = {sim::cos(a), sim::sin(a)};
        }
        return cs;
    }();

    std::array<Vec3, kObstacleRays.size()> dirs;
    std::array<RayReading, kObstacleRays.size()> readings;
    for (std::size_t k = 0; k < kObstacleRays.size(); ++k) {
        dirs[k] = turns[k].x * forward + turns[k].y * right;
        readings[k].length = lengthOf(kObstacleRays[k].reach);
        engine().drawDebugLine(from, from + dirs[k] * readings[k].length, kRayColor);
    }
    std::array<float, kObstacleRays.size()> lengths;
    // The cast gets lengths of at least 0, while the readings keep the setting as it is; a ray of
    // zero or negative length is skipped below.
    for (std::size_t k = 0; k < kObstacleRays.size(); ++k) lengths[k] = std::max(readings[k].length, 0.f);
    std::array<std::optional<RayHit>, kObstacleRays.size()> hits;
    raycastFan(engine(), from, dirs, lengths, static_cast<LayerMask>(obstacleLayers), hits);
    for (std::size_t k = 0; k < kObstacleRays.size(); ++k) {
        RayReading& r = readings[k];
        const auto& hit = hits[k];
        // A skipped ray keeps an empty hitDistance, but its reading stays in place because
        // steeringFrom pairs readings with rays by position.
        if (r.length <= 0.f || !countsAsObstacle(hit, gameObject())) continue;
        r.hitDistance = hit->distance;
        engine().drawDebugLine(from, from + dirs[k] * r.length, kHitColor);
    }

    // A lone tight right hit at 5 of 20 weighs -1 × (1 - 5/20) = -0.75, a strong suggestion to
    // turn left. The readings are rebuilt each step, so nothing carries over from an earlier one.
    const RaySteering steering = steeringFrom(readings);
    rayInput = steering.rayInput;
    raycasting = steering.raycasting;
    ignoreWaypointNow = steering.ignoreWaypointNow;
}

void Ostrel_AI::fields(Fields& f) {
    f("carController", carController);
    f("rigid", rigid);
    f("waypointsContainer", waypointsContainer);
    f("currentWaypoint", currentWaypoint);
    f("wideRayLength", wideRayLength);
    f("tightRayLength", tightRayLength);
    f("sideRayLength", sideRayLength);
    f("obstacleLayers", obstacleLayers);
    f("rayInput", rayInput);
    f("raycasting", raycasting);
    f("resetTime", resetTime);
    f("lap", lap);
    f("totalWaypointPassed", totalWaypointPassed);
    f("nextWaypointPassRadius", nextWaypointPassRadius);
    f("ignoreWaypointNow", ignoreWaypointNow);
    f("navigator", navigator);
}

}  // namespace dl
