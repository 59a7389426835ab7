/*
 * Warns the player who drives against the track. Each frame, update compares the direction of
 * travel with the nearest stretch of the waypoint loop and feeds one of two timers, againstFor or
 * alongFor. Each must reach its own threshold before setWarning switches the plate, so a brief
 * slide does not make it flicker.
 */
#include "race/WrongWay.h"

#include <cmath>
#include <limits>

#include "opponents/Ostrel_AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"
#include "race/RaceGuard.h"

namespace dl {

using namespace wrong_way;

namespace {

// Drops the height; the second part of the result is world z.
Vec2 flat(Vec3 v) { return {v.x, v.z}; }

}  // namespace

// Looks only at segments around `near`, so another part of the track passing close by is not
// picked up. Returns zero when no segment is usable, and update then moves neither timer.
Vec2 WrongWay::trackDirection(const std::vector<GameObject*>& line, int near, Vec3 at) {
    const int n = static_cast<int>(line.size());
    if (n < 2) return Vec2{0.f};
    const Vec2 p = flat(at);
    float best = std::numeric_limits<float>::max();
    Vec2 dir{0.f};
    for (int k = near - kSearch; k <= near + kSearch; ++k) {
        // The double remainder keeps negative indices in range: with 10 points, k = 0 gives the
        // segment from 9 to 0, which closes the loop.
        const GameObject* a = line[static_cast<std::size_t>(((k - 1) % n + n) % n)];
        const GameObject* b = line[static_cast<std::size_t>((k % n + n) % n)];
        if (!a || !b) continue;
        const Vec2 from = flat(a->transform().position()), to = flat(b->transform().position());
        const Vec2 ab = to - from;
        // Two points in one place have no direction to normalise.
        if (glm::dot(ab, ab) < 1e-6f) continue;
        const float d = distanceToSegment(p, from, to);
        if (d < best) {
            best = d;
            dir = glm::normalize(ab);
        }
    }
    return dir;
}

bool WrongWay::watching() const {
    if (!tracker || !tracker->isActiveAndEnabled() || RaceGuard::isDecided(scene(), guard_)) return false;
    const VehicleController* vc = tracker->carController;
    return vc && vc->canControl && tracker->waypointsContainer;
}

void WrongWay::update() {
    const float dt = engine().time().deltaTime;
    if (!watching()) {
        // Time gathered before an interruption must not count after it.
        againstFor = alongFor = 0.f;
        setWarning(false);
        return;
    }
    const VehicleController& vc = *tracker->carController;
    const Vec2 track = trackDirection(tracker->waypointsContainer->waypoints, tracker->currentWaypoint,
                                      tracker->transform().position());
    const Vec2 velocity = flat(vc.velocity());
    const float speed = glm::length(velocity);
    const Vec2 heading = flat(tracker->transform().forward());
    // Below kMoving the heading stands in, so turning round on the spot can clear the warning,
    // though never raise it.
    const Vec2 travel = speed >= kMoving ? velocity / speed
                        : glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec2{0.f};
    const float along = glm::dot(travel, track);
    if (speed >= kMoving && along < kAgainst) {
        againstFor += dt;
        alongFor = 0.f;
    } else if (along > 0.f) {
        alongFor += dt;
        againstFor = 0.f;
    }
    if (!warning && againstFor >= kShowAfter) setWarning(true);
    if (warning && alongFor >= kClearAfter) setWarning(false);
    if (!warning) return;
    // A slow pulse, never fading out of sight.
    shownFor_ += dt;
    const float pulse = 0.75f + 0.25f * sim::cos(6.2831853f * kPulseHz * shownFor_);
    if (Label) Label->color.a = pulse;
}

void WrongWay::setWarning(bool on) {
    // Only a real change restarts the pulse.
    if (on != warning) shownFor_ = 0.f;
    warning = on;
    if (Plate && Plate->gameObject().activeSelf() != on) Plate->gameObject().setActive(on);
    if (Label) Label->color.a = 1.f;
}

void WrongWay::fields(Fields& f) {
    f("tracker", tracker);
    f("Plate", Plate);
    f("Label", Label);
    f("warning", warning);
    f("againstFor", againstFor);
    f("alongFor", alongFor);
}

}  // namespace dl
