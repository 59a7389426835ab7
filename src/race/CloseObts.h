#pragma once
// Scenery that clears itself away: the object hides itself `time` seconds
// after it starts (the start gantry once the race is under way).

#include "platform/engine/Component.h"

namespace dl {

class CloseObts : public Component {
public:
    std::string_view typeName() const override { return "CloseObts"; }

    std::int32_t time = 4;  // seconds from start until the object hides

    void start() override;
    void func();

    Operations operations() const override;
    void fields(Fields& f) override;
};

}  // namespace dl
