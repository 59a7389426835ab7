#pragma once
// One decision per race. The clock and the finish line may both end a race;
// whichever decides first settles it, and the other then settles nothing,
// so a race can never pay its win twice.

#include "platform/engine/Component.h"

namespace dl {

class RaceGuard : public Component {
public:
    std::string_view typeName() const override { return "RaceGuard"; }
    bool decided = false;

    // True for the first caller in this scene, false for every later one.
    static bool claim(Scene& scene);
    // Whether the race is decided. A caller that asks every frame keeps the
    // guard's id in `kept` (0 at first): the guard is then looked up by id,
    // not searched for among every object's components.
    static bool isDecided(Scene& scene, ComponentId& kept);

    void fields(Fields& f) override { f("decided", decided); }
};

}  // namespace dl
