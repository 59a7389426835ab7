#pragma once
// A spinning prop (coins, a fan, windmill sails), turned every physics step.
// With `local` it spins about its own up axis at `rot_speed_x` radians per
// second; otherwise it turns about the world axes at the three speeds, in
// degrees per second.

#include "platform/engine/Component.h"

namespace dl {

class RotateSceneObject : public Component {
public:
    std::string_view typeName() const override { return "RotateSceneObject"; }

    float rot_speed_x = 0.f;
    float rot_speed_y = 0.f;
    float rot_speed_z = 0.f;
    bool local = false;

    void fixedUpdate() override;
    void fields(Fields& f) override;
};

}  // namespace dl
