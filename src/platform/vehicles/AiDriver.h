#pragma once
// The computer's driver: steers its vehicle round the waypoints of a
// WaypointContainer on a line of its own, brakes for sharp turns (or, with
// a drift turn in its skill, drifts round them on the handbrake), races the
// vehicles round it (pulls out to pass a slower one, covers one closing
// from behind, never drives into one on purpose), makes the odd mistake,
// and backs off when stuck. It also takes the coins its vehicle drives
// through. It drives only while its vehicle accepts control, and never uses
// nitro. On the player's vehicle it is the autopilot (the scene leaves it
// disabled).
//
// How well it drives is its DriverSkill; everything random about it (its
// mistakes) is drawn from the skill's seed, so a race repeats exactly.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

class VehicleController;

struct DriverSkill {
    float pace = 1.f;          // share of the speed each stretch allows that it aims for
    float cornerGrip = 9.f;    // m/s² of sideways grip it trusts in a corner
    float brakePlan = 8.f;     // m/s² it plans braking with: lower brakes earlier
    float lineOffset = 0.f;    // metres right (+) or left (-) of the waypoints' line it holds
    float turnIn = 0.f;        // metres before the reach radius that it turns for the next waypoint
    float mistakesPerMinute = 0.f;  // running wide, braking late, lifting
    float defence = 0.f;       // 0 to 1: how hard it covers a vehicle closing from behind
    // Radians off its aim at which it throws the bike into a handbrake drift
    // at speed, holding it until the nose comes round; 0: it never drifts.
    float driftTurn = 0.f;
    std::uint64_t seed = 1;    // draws its mistakes
};

class AiDriver : public Component {
public:
    std::string_view typeName() const override { return "AiDriver"; }
    WaypointContainer* waypointsContainer = nullptr;  // found in the scene when unset
    std::int32_t currentWaypointIndex = 0;
    float reachRadius = 6.f;  // metres: a waypoint this close counts as reached
    float laneHalfWidth = 5.f;  // metres either side of the waypoints' line it may use
    std::int32_t laps = 0;    // times the index has wrapped round to 0
    std::int32_t passes = 0;  // times it has pulled out to pass a slower vehicle
    std::int32_t mistakes = 0;

    const DriverSkill& skill() const { return skill_; }
    void setSkill(const DriverSkill& s);

    void created() override;
    void fixedUpdate() override;
    void onTriggerExit(GameObject& other) override;

    void fields(Fields& f) override {
        f("waypointsContainer", waypointsContainer);
        f("currentWaypointIndex", currentWaypointIndex);
        f("skill", skill_.pace);
        f("reachRadius", reachRadius);
        f("laneHalfWidth", laneHalfWidth);
        f("laps", laps);
        f("passes", passes);
        f("mistakes", mistakes);
        f("lineOffset", offset_);
    }

private:
    enum class Mistake { None, RunWide, LateBrake, Lift };
    struct Traffic {
        float desiredOffset;     // metres from the waypoints' line
        float speedCap;          // m/s: held behind a vehicle it cannot pass
    };

    const std::vector<GameObject*>* route();
    Vec3 waypoint(int index) const;
    Vec3 pathRight(int index) const;
    Vec3 aimAt(int index) const;
    void advance(const std::vector<GameObject*>& list);
    bool recovering(float dt);
    void steerAndPace(const std::vector<GameObject*>& list, float dt);
    float cornerSpeed(const std::vector<GameObject*>& list) const;
    float angleTo(Vec3 target) const;
    float lateralOnPath() const;
    void drawMistake(float dt);
    void driftThrough(const std::vector<GameObject*>& list, float angle, float dt);
    float bendAhead(const std::vector<GameObject*>& list) const;
    bool clearToDrift();
    // AiTraffic.cpp
    Traffic traffic(float lineOffset);
    const std::vector<VehicleController*>& others();

    DriverSkill skill_;
    SeedDraw draw_{1};
    VehicleController* vehicle_ = nullptr;
    std::vector<VehicleController*> others_;
    bool othersFound_ = false;
    bool reportedRoute_ = false;
    float stuckTime_ = 0.f;
    float reverseTime_ = 0.f;
    float reverseSteer_ = 0.f;
    float offset_ = 0.f;      // the line it is on now, metres from the waypoints' line
    float passSide_ = 0.f;    // -1 left, 1 right, 0 not passing
    float passHold_ = 0.f;    // seconds it keeps to the passing side
    Mistake mistake_ = Mistake::None;
    float mistakeLeft_ = 0.f;
    bool drifting_ = false;  // holding a handbrake drift through a bend
    float driftFor_ = 0.f;   // seconds into the drift it holds
    float driftRest_ = 0.f;  // seconds before it may drift again
};

}  // namespace dl
