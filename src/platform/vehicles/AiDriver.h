#pragma once
// The computer's driver: steers its vehicle round the waypoints of a
// WaypointContainer, brakes for sharp turns and recovers when stuck. It
// also takes the coins its vehicle drives through.

#include "platform/engine/Component.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

class VehicleController;

class AiDriver : public Component {
public:
    std::string_view typeName() const override { return "AiDriver"; }
    WaypointContainer* waypointsContainer = nullptr;  // found in the scene when unset
    std::int32_t currentWaypointIndex = 0;
    float skill = 1.f;  // 0.8 to 1: how close to the limit it drives

    void created() override;
    void fixedUpdate() override;
    void onTriggerExit(GameObject& other) override;

    void fields(Fields& f) override {
        f("waypointsContainer", waypointsContainer);
        f("currentWaypointIndex", currentWaypointIndex);
        f("skill", skill);
    }

private:
    VehicleController* vehicle_ = nullptr;
};

}  // namespace dl
