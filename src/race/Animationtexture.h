#pragma once
// A scrolling texture (a billboard, a river): after every frame the main
// texture of the object's own first material moves on by `Animationspeed`
// per second.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class Animationtexture : public Component {
public:
    std::string_view typeName() const override { return "Animationtexture"; }

    Vec2 Animationspeed{-0.5f, 0.f};  // texture units per second

    void lateUpdate() override;
    void fields(Fields& f) override;

private:
    Vec2 uvOffset{0.f};  // summed offset, never wrapped
};

}  // namespace dl
