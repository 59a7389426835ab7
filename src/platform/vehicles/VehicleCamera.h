#pragma once
// The camera that follows the player's vehicle. Disabling the component
// stops the following; `nextView` cycles the views.

#include "platform/engine/Component.h"

namespace dl {

class VehicleCamera : public Component {
public:
    std::string_view typeName() const override { return "VehicleCamera"; }
    static constexpr int kViews = 3;
    GameObject* target = nullptr;
    std::int32_t view = 0;

    void nextView() { view = (view + 1) % kViews; }

    void fields(Fields& f) override {
        f("target", target);
        f("view", view);
    }
};

}  // namespace dl
