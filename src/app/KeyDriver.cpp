#include "app/KeyDriver.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {

constexpr int kResetKey = 'r';

// The first waypoint after the vehicle's last passed one that is at least
// `lookAhead` away; the vehicle's own place when the scene has no route.
Vec3 aimPoint(const VehicleController& vc, Vec3 here, float lookAhead) {
    const WaypointContainer* route = vc.waypoints;
    if (!route || route->waypoints.empty()) return here;
    const int n = static_cast<int>(route->waypoints.size());
    Vec3 aim = here;
    for (int k = 1; k <= n; ++k) {
        const GameObject* w = route->waypoints[static_cast<std::size_t>((vc.lastWaypoint + k) % n)];
        if (!w) continue;
        aim = w->transform().position();
        const Vec3 flat{aim.x - here.x, 0.f, aim.z - here.z};
        if (glm::length(flat) >= lookAhead) break;
    }
    return aim;
}

}  // namespace

void KeyDriver::drive(Engine& engine, float dt) {
    Scene* scene = engine.scene();
    GameObject* player = scene ? scene->findWithTag("Player") : nullptr;
    auto* vc = player ? player->getComponent<VehicleController>() : nullptr;
    if (!vc || !player->activeInHierarchy()) return;
    const Vec3 here = vc->transform().position();
    const Vec3 local = vc->transform().inverseTransformPoint(aimPoint(*vc, here, lookAhead_));
    const float angle = sim::atan2(local.x, local.z);
    engine.setKeyNow(keycode::UpArrow, true);
    engine.setKeyNow(keycode::RightArrow, angle > kDeadBand);
    engine.setKeyNow(keycode::LeftArrow, angle < -kDeadBand);

    // Stuck: one tap of R (held a frame, then let go), and the watch starts over.
    if (resetHeld_) {
        engine.setKeyNow(kResetKey, false);
        resetHeld_ = false;
    }
    if (!vc->canControl || glm::distance(here, stuckFrom_) >= kStuckDistance) {
        stuckFrom_ = here;
        stuckTime_ = 0.f;
        return;
    }
    stuckTime_ += dt;
    if (stuckTime_ >= kStuckFor) {
        engine.setKeyNow(kResetKey, true);
        resetHeld_ = true;
        stuckTime_ = 0.f;
    }
}

}  // namespace dl
