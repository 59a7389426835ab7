#pragma once
// The on-screen driving controls. `controllerType` picks the scheme:
// 0 touch buttons, 1 tilt, 2 steering wheel, 3 joystick. Two operations are
// for buttons of the race scene: the graphics quality level, and the
// vehicle camera's next view.
//
// Every frame it drives the player's vehicle (tagged "Player") unless the
// vehicle's autopilot (its AiDriver) is on: the keyboard always (arrows or
// WASD, Space handbrake, Shift nitro, R back onto the road), together with
// the virtual controls of the current scheme, which a front end sets from
// touches and sensors. Keys and steering buttons, which are on or off,
// steer towards full lock over kSteerRise seconds at a standstill (longer,
// and easing in, at speed) and back a little faster; the tilt, the wheel,
// the joystick and a controller's stick steer directly. Held nitro opens
// the throttle.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class VehicleController;

class MobileControls : public Component {
public:
    std::string_view typeName() const override { return "MobileControls"; }
    static constexpr int kControllerTypes = 4;
    static constexpr float kWheelLock = 90.f;  // degrees of the on-screen wheel for full steering
    static constexpr float kSteerRise = 0.2f;  // seconds from centre to full lock on a key
    static constexpr float kSteerFall = 0.14f; // seconds from full lock back to centre
    std::int32_t controllerType = 0;

    // What the front end reads from the screen and the sensors.
    struct VirtualControls {
        bool accelerate = false, brake = false, left = false, right = false;  // buttons
        bool handbrake = false, nitro = false;
        float tilt = 0.f;        // scheme 1: the device's tilt, -1 left to 1 right
        float wheelAngle = 0.f;  // scheme 2: the on-screen wheel, degrees, positive right
        Vec2 joystick{0.f};      // scheme 3: x steers, y > 0 throttle, y < 0 brake
        float stick = 0.f;       // a game controller's stick in scheme 0, -1 left to 1 right: steers directly
    };
    VirtualControls controls;

    void setControllerType(int type) {
        if (type >= 0 && type < kControllerTypes) controllerType = type;
    }
    // Button: sets the engine's graphics quality level.
    void SetQuality(int level);
    // Button: the player's vehicle camera, when there is one, goes to its next view.
    void ChangeCamera();
    // Button ("ResetBtn"): the player's vehicle back onto the road at once.
    void ResetVehicle();

    void update() override;
    // What the keys drive: two keys to each (an arrow and its WASD letter,
    // either Shift), read by these controls and lit on the on-screen
    // buttons alike.
    enum class DriveKey { Left, Right, Throttle, Brake, Nitro, Handbrake };
    static bool keyHeld(const Engine& engine, DriveKey key);
    // Whether a key that drives the vehicle (arrows, WASD, Space, Shift) is held.
    static bool drivingKeyHeld(const Engine& engine);

    Operations operations() const override;
    void fields(Fields& f) override { f("controllerType", controllerType); }

private:
    VehicleController* playerVehicle() const;
    // The player's vehicle as last found, good while the scene's version (what
    // is active, enabled, present or tagged) stays the same: the lookup scans
    // every object, and it is asked every frame.
    mutable std::uint64_t foundAt_ = ~std::uint64_t{0};
    mutable VehicleController* found_ = nullptr;
    float keySteer_ = 0.f;  // the keys' and buttons' steering as it ramps
    bool resetHeld_ = false;
    float keySteer(float target, float dt, float speed);
    float schemeSteer() const;
    bool directSteering() const { return controllerType != 0; }
    float schemeThrottle() const;
    float schemeBrake() const;
};

}  // namespace dl
