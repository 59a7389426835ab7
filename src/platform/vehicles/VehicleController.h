#pragma once
// The vehicle controller: a raycast vehicle with four wheels on the physics
// world. Inputs act only while `canControl` is on. Nitro has a reserve that
// drains while used and regenerates otherwise (after a pause once it ran
// dry); every burst is counted. A vehicle that is stuck, on its side or off
// the road for a while is put back on the road at the last waypoint it passed.

#include <array>
#include <memory>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class RaycastVehicle;
class Rigidbody;
class DustLayer;
class SkidMarkLayer;
class WaypointContainer;
struct WheelContact;

// What makes the five bikes differ.
struct VehicleTuning {
    float topSpeed = 28.f;      // m/s
    float acceleration = 1.f;   // engine force scale
    float handling = 1.f;       // steering and grip scale
    float nitroPower = 1.f;     // boost scale
    float mass = 220.f;
};

class VehicleController;

// Sees, and may replace, the controls a vehicle acts on: told at the start
// of each of its physics steps, and of each reset the player asks for. A
// recording keeps them; a replay puts its own in their place.
class ControlTap {
public:
    virtual ~ControlTap() = default;
    virtual void step(VehicleController& vehicle) = 0;
    // False: the reset is not carried out.
    virtual bool reset(VehicleController& vehicle) = 0;
};

class VehicleController : public Component {
public:
    std::string_view typeName() const override { return "VehicleController"; }
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight };

    static constexpr float kNitroDrain = 20.f;   // reserve per second while on
    static constexpr float kNitroRegen = 5.f;    // reserve per second while off
    static constexpr float kNitroMin = 5.f;      // the reserve must be above this to fire
    static constexpr float kNitroMax = 100.f;
    static constexpr float kNitroEmptyPause = 2.f;  // seconds without regeneration after running dry

    // Put back on the road when, while it takes control, it has moved less
    // than kStuckDistance in kStuckFor seconds with the throttle or brake
    // on, lain on its side or roof for kFlippedFor, or been off the road for
    // kOffRoadFor.
    static constexpr float kStuckDistance = 2.f;
    static constexpr float kStuckFor = 3.f;
    static constexpr float kFlippedFor = 2.f;
    static constexpr float kOffRoadFor = 3.f;

    // Skid marks, which the score counts, are laid only where the bike
    // drifts: a rear wheel sliding sideways, or locked by the handbrake, on
    // the road at kMarkSpeed or more over the ground (VehicleWheels.cpp;
    // understeer and wheelspin lay none), never while the
    // body touches a wall or within surfaces::kNoMarksOffWall of its last touch
    // (a bike knocking along a wall leaves it for a step at a time), nor for
    // kNoMarksAfterReset seconds after it was put back on the road, nor
    // kNoMarksAfterKnock seconds after it touched another vehicle or a prop
    // (a bike knocked sideways): scraping and flailing are not drifting.
    static constexpr float kMarkSpeed = 8.f;  // m/s, about 29 km/h
    static constexpr float kNoMarksAfterReset = 2.f;
    static constexpr float kNoMarksAfterKnock = 1.f;

    // Off once the vehicle's race is over (the finish line switches it off
    // for an opponent that has finished): the laps it drives on lay no
    // marks for the score to count.
    bool laysMarks = true;
    std::int32_t marksLaid = 0;  // skid-mark segments this vehicle laid (the layer counts the scene's)

    bool canControl = true;     // while off, no input acts
    float throttleInput = 0.f;  // 0 to 1
    float brakeInput = 0.f;     // 0 to 1
    float steerInput = 0.f;     // -1 left to 1 right
    float handbrakeInput = 0.f; // 0 to 1
    float boostInput = 1.f;     // rests at 1; held nitro raises it to 2
    VehicleTuning tuning;

    bool useNitro = true;
    float nitroReserve = 100.f;  // 0 to 100
    AudioSource* nitroSound = nullptr;
    std::int32_t i = 0;          // nitro bursts started

    // Child objects at the wheels' places, front left first. Made at
    // creation ("WheelFL", "WheelFR", "WheelRL", "WheelRR") unless the scene
    // set them or made children of those names; their local positions are
    // the wheels' centres at rest.
    std::array<GameObject*, 4> wheels{};
    GameObject* frontLeftWheel() const { return wheels[FrontLeft]; }
    float wheelRadius = 0.35f;
    float suspensionRest = 0.25f;

    // Falling below `fallHeight` puts the vehicle back on the road at
    // `lastWaypoint` (the last one it passed), or where it started when the
    // scene has no waypoints.
    float fallHeight = -20.f;
    WaypointContainer* waypoints = nullptr;  // found in the scene when unset
    std::int32_t lastWaypoint = 0;
    // How far either side of the waypoints' line the road reaches; 0: the
    // vehicle is never taken to be off the road.
    float roadHalfWidth = 0.f;
    std::int32_t resets = 0;  // times put back on the road

    VehicleController();
    ~VehicleController() override;

    float speed() const;  // forward speed, m/s
    bool nitroOn() const { return nitroOn_; }
    bool wheelOnGround(int wheel) const;
    int wheelsOnGround() const;
    float steerAngle() const { return steer_; }  // radians, of the front wheels
    float driftAmount() const { return drift_; }  // 0 gripping to 1 in a full handbrake drift

    // Puts the vehicle at rest at this place (its object's origin) and heading.
    void respawnAt(Vec3 position, Quat rotation);
    // At `lastWaypoint` facing the next one, or where it started.
    void respawnOnRoad();
    // The player's reset (a key or a button): back on the road at once,
    // while the vehicle takes control.
    void requestReset();
    // A reset as the player's, without asking the tap.
    void resetNow();
    ControlTap* controlTap = nullptr;

    // --- walls and ground (VehicleSurfaces.cpp) ---
    // Whether the bike runs off the road surface now: at least half of the
    // wheels on the ground stand on something that is not road.
    bool offRoadSurface() const { return offRoadShare_ >= 0.5f; }
    float offRoadShare() const { return offRoadShare_; }  // 0 to 1 of the wheels on the ground
    bool touchingWall() const { return atWall_; }
    std::int32_t wallHits() const { return wallHits_; }   // times it ran into a wall

    void created() override;
    void fixedUpdate() override;

    // --- What the vehicle feels, for its sounds (VehicleSenses.cpp) ---
    // Read-only views of the last physics step.
    static constexpr float kSlideHeard = 0.35f;  // the slide at which a rear wheel marks the road
    // How hard the sliding wheels slide (0 to 1), where a wheel would lay a
    // skid mark; 0 where none would (a crawl, a wall, just put back).
    float slideAmount() const;
    // (How much of it is off the road: offRoadShare(), above.)
    // The body's velocity, m/s, and whether it touched a wall, a vehicle or
    // a prop in the last step.
    Vec3 velocity() const;
    bool bumping() const;
    // --- end of the senses ---

    void fields(Fields& f) override {
        f("canControl", canControl);
        f("throttleInput", throttleInput);
        f("brakeInput", brakeInput);
        f("steerInput", steerInput);
        f("handbrakeInput", handbrakeInput);
        f("boostInput", boostInput);
        f("useNitro", useNitro);
        f("nitroReserve", nitroReserve);
        f("i", i);
        f("wheels", std::vector<GameObject*>(wheels.begin(), wheels.end()));
        f("lastWaypoint", lastWaypoint);
        f("resets", resets);
    }

protected:
    // The nitro step of every physics step: drains, regenerates and counts bursts.
    void nitroStep(float dt);
    bool nitroOn_ = false;

private:
    struct Controls {
        float throttle = 0.f, brake = 0.f, steer = 0.f, handbrake = 0.f;
    };
    // VehicleController.cpp
    void ensureBody();
    Controls controls() const;
    void drive(float dt);
    void pushForward(float acceleration);
    float driveForce(float v) const;
    bool nitroPlaying() const;
    void setNitroPlaying(bool on);
    // RoadRecovery.cpp
    void watchForTrouble(float dt);
    void trackProgress();
    bool offRoad() const;
    void putBack();
    Vec3 clearSpotNear(Vec3 place, Vec3 across) const;
    // VehicleSurfaces.cpp
    void findDustLayer();
    void glanceOffWalls(float dt);
    void applySurfaces();
    void steerOffTheWall();
    void throwDust(float dt);
    // VehicleDrift.cpp
    void drift(float dt);
    float rearGrip() const;
    bool driftable() const;
    void chargeFromSlide(float dt);
    // VehicleWheels.cpp
    void makeWheels();
    void moveWheels(float dt);
    void layMarks(int wheel, const WheelContact& c);
    float slipOf(int wheel, const WheelContact& c) const;
    bool marksAllowed() const;

    Rigidbody* rigidbody_ = nullptr;
    std::unique_ptr<RaycastVehicle> vehicle_;
    SkidMarkLayer* skids_ = nullptr;
    std::array<Vec3, 4> places_{};
    std::array<float, 4> spin_{};
    std::array<int, 4> lastMark_{-1, -1, -1, -1};
    std::array<Vec3, 4> lastMarkAt_{};
    std::array<bool, 4> marked_{};
    float sinceKnock_ = kNoMarksAfterKnock;  // seconds since it touched another vehicle or a prop
    Vec3 startPosition_{0.f};
    Quat startRotation_ = identityRotation();
    float steer_ = 0.f;
    float drift_ = 0.f;  // how far into a handbrake drift, 0 to 1
    float driftBlocked_ = 0.f;  // seconds before a drift may start again (after a wall)
    bool nitroPlaying_ = false;
    float nitroPause_ = 0.f;  // seconds left before the reserve regenerates
    // The recovery watch.
    bool progressKnown_ = false;
    Vec3 stuckFrom_{0.f};
    float stuckTime_ = 0.f, flippedTime_ = 0.f, offRoadTime_ = 0.f;
    std::int32_t lastPutBackAt_ = -1;  // the waypoint of the last automatic put-back
    float sincePassed_ = 0.f;          // seconds since it last passed a waypoint
    float sinceReset_ = kNoMarksAfterReset;  // seconds since it was last put back on the road
    // Walls and ground.
    DustLayer* dust_ = nullptr;
    float offRoadShare_ = 0.f;
    bool atWall_ = false;
    bool wallContact_ = false;         // any wall contact in the last step, facing or not
    float offWallFor_ = 1e9f;          // seconds since it last touched a wall
    float wallYaw_ = 0.f;              // rad/s of yaw the wall's turn added in the last step
    Vec3 wallNormal_{0.f};             // flat, from the wall last touched towards the bike
    std::int32_t wallHits_ = 0;
    std::array<float, 4> dustDue_{};   // metres each wheel still goes before its next puff
    std::uint32_t dustSeed_ = 1;
};

}  // namespace dl
