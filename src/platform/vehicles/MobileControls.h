#pragma once
// The on-screen driving controls. `controllerType` picks the scheme:
// 0 touch buttons, 1 tilt, 2 steering wheel, 3 joystick. Two operations are
// for buttons of the race scene: the graphics quality level, and the
// vehicle camera's next view.

#include "platform/engine/Component.h"

namespace dl {

class MobileControls : public Component {
public:
    std::string_view typeName() const override { return "MobileControls"; }
    static constexpr int kControllerTypes = 4;
    std::int32_t controllerType = 0;

    void setControllerType(int type) {
        if (type >= 0 && type < kControllerTypes) controllerType = type;
    }
    // Button: sets the engine's graphics quality level.
    void SetQuality(int level);
    // Button: the player's vehicle camera, when there is one, goes to its next view.
    void ChangeCamera();

    Operations operations() const override;
    void fields(Fields& f) override { f("controllerType", controllerType); }
};

}  // namespace dl
