#pragma once
// The waypoint progress tracker on every ranked vehicle (the player's and
// each opponent's). It does not drive: while the vehicle accepts control it
// counts the waypoints the vehicle passes (the live ranking compares
// `totalWaypointPassed`), keeps a navigation agent on a "Navigator" child
// just ahead of the vehicle, and turns six obstacle rays into a steering
// suggestion.

#include "opponents/ObstacleRays.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class VehicleController;
class Rigidbody;
class WaypointContainer;
class NavAgent;

class Ostrel_AI : public Component {
public:
    std::string_view typeName() const override { return "Ostrel_AI"; }

    VehicleController* carController = nullptr;      // on this object, found at creation
    Rigidbody* rigid = nullptr;                      // on this object, found at creation
    WaypointContainer* waypointsContainer = nullptr; // found in the scene when unset
    std::int32_t currentWaypoint = 0;
    std::int32_t wideRayLength = 20;
    std::int32_t tightRayLength = 20;
    std::int32_t sideRayLength = 3;
    std::int32_t obstacleLayers = -1;  // a layer mask's 32 bits; -1: every layer
    float rayInput = 0.f;              // negative: obstacles on the right, turn left
    bool raycasting = false;           // a ray counted a hit in the last physics step
    float resetTime = 0.f;
    std::int32_t lap = 0;
    std::int32_t totalWaypointPassed = 0;  // never wraps
    std::int32_t nextWaypointPassRadius = 40;
    bool ignoreWaypointNow = false;  // the rays' suggestion is strong
    NavAgent* navigator = nullptr;

    void created() override;
    void update() override;
    void fixedUpdate() override;
    void Navigation();
    void FixedRaycasts();

    // Where the rays start and the navigator is held: the front axle.
    Vec3 pivot() const;

    void fields(Fields& f) override;

private:
    bool controlOn() const;
    GameObject* waypoint(int index) const;
    float lengthOf(RayReach reach) const;
    void makeNavigator();
};

}  // namespace dl
