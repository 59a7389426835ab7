#pragma once
// The vehicle controller. For now it holds the driving inputs and the
// control-enabled flag; the physics of the vehicle arrives with the physics
// world.

#include "platform/engine/Component.h"

namespace dl {

class VehicleController : public Component {
public:
    std::string_view typeName() const override { return "VehicleController"; }

    bool canControl = true;    // while off, no input acts
    float throttleInput = 0.f; // -1 to 1
    float brakeInput = 0.f;
    float steerInput = 0.f;    // -1 left to 1 right
    float handbrakeInput = 0.f;
    float boostInput = 1.f;    // rests at 1; held nitro raises it
    std::int32_t i = 0;        // nitro bursts started

    void fields(Fields& f) override {
        f("canControl", canControl);
        f("throttleInput", throttleInput);
        f("brakeInput", brakeInput);
        f("steerInput", steerInput);
        f("handbrakeInput", handbrakeInput);
        f("boostInput", boostInput);
        f("i", i);
    }
};

}  // namespace dl
