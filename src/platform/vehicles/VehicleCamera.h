#pragma once
// The camera that follows the player's vehicle. Disabling the component
// stops the following; `nextView` cycles the views: 0 chase, 1 far chase,
// 2 bonnet.

#include "platform/engine/Component.h"

namespace dl {

class VehicleCamera : public Component {
public:
    std::string_view typeName() const override { return "VehicleCamera"; }
    static constexpr int kViews = 3;
    GameObject* target = nullptr;
    std::int32_t view = 0;
    float smoothing = 6.f;  // per second: how fast the chase views catch up

    void nextView() { view = (view + 1) % kViews; }

    void lateUpdate() override;

    void fields(Fields& f) override {
        f("target", target);
        f("view", view);
        f("smoothing", smoothing);
    }

private:
    bool placed_ = false;
};

}  // namespace dl
