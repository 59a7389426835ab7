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
    static bool isDecided(Scene& scene);

    void fields(Fields& f) override { f("decided", decided); }
};

}  // namespace dl
