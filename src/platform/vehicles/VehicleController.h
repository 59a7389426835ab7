#pragma once
// The vehicle controller: a raycast vehicle with four wheels on the physics
// world. Inputs act only while `canControl` is on. Nitro has a reserve that
// drains while used and regenerates otherwise; every burst is counted.

#include <array>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

namespace dl {

// What makes the five bikes differ.
struct VehicleSpec {
    float topSpeed = 28.f;      // m/s
    float acceleration = 1.f;   // engine force scale
    float handling = 1.f;       // steering and grip scale
    float nitroPower = 1.f;     // boost scale
    float mass = 220.f;
};
VehicleSpec vehicleSpecFor(int garageIndex);  // 0 to 4

class VehicleController : public Component {
public:
    std::string_view typeName() const override { return "VehicleController"; }
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight };

    bool canControl = true;     // while off, no input acts
    float throttleInput = 0.f;  // 0 to 1
    float brakeInput = 0.f;     // 0 to 1
    float steerInput = 0.f;     // -1 left to 1 right
    float handbrakeInput = 0.f; // 0 to 1
    float boostInput = 1.f;     // rests at 1; held nitro raises it to 2
    VehicleSpec spec;

    bool useNitro = true;
    float nitroReserve = 100.f;  // 0 to 100
    AudioSource* nitroSound = nullptr;
    std::int32_t i = 0;          // nitro bursts started

    // Child objects at the wheels' places, front left first.
    std::array<GameObject*, 4> wheels{};
    GameObject* frontLeftWheel() const { return wheels[FrontLeft]; }

    float speed() const;  // forward speed, m/s
    bool nitroOn() const { return nitroOn_; }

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
    }

protected:
    // The nitro step of every physics step: drains, regenerates and counts bursts.
    void nitroStep(float dt);
    bool nitroOn_ = false;
};

}  // namespace dl
