#pragma once
// The computer's driver: steers its vehicle round the waypoints of a
// WaypointContainer, brakes for sharp turns and recovers when stuck. It
// also takes the coins its vehicle drives through. It drives only while
// its vehicle accepts control, and never uses nitro. On the player's
// vehicle it is the autopilot (the scene leaves it disabled).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

class VehicleController;

class AiDriver : public Component {
public:
    std::string_view typeName() const override { return "AiDriver"; }
    WaypointContainer* waypointsContainer = nullptr;  // found in the scene when unset
    std::int32_t currentWaypointIndex = 0;
    float skill = 1.f;  // 0.8 to 1: how close to the limit it drives
    float reachRadius = 6.f;  // metres: a waypoint this close counts as reached
    std::int32_t laps = 0;    // times the index has wrapped round to 0

    void setSkill(float s);
    // A skill from 0.8 to 1 drawn from the run's seed and the driver's
    // number: the same opponent drives the same way in every run with that seed.
    void seedSkill(std::uint64_t seed, int driverNumber);

    void created() override;
    void fixedUpdate() override;
    void onTriggerExit(GameObject& other) override;

    void fields(Fields& f) override {
        f("waypointsContainer", waypointsContainer);
        f("currentWaypointIndex", currentWaypointIndex);
        f("skill", skill);
        f("reachRadius", reachRadius);
        f("laps", laps);
    }

private:
    const std::vector<GameObject*>* route();
    Vec3 waypoint(int index) const;
    void advance(const std::vector<GameObject*>& list, float dt);
    bool recovering(float dt);
    void steerAndPace(const std::vector<GameObject*>& list);
    float cornerSpeed(const std::vector<GameObject*>& list) const;
    float angleTo(Vec3 target) const;

    VehicleController* vehicle_ = nullptr;
    bool reportedRoute_ = false;
    float stuckTime_ = 0.f;
    float reverseTime_ = 0.f;
    float reverseSteer_ = 0.f;
    float sinceProgress_ = 0.f;
};

}  // namespace dl
