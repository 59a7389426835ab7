#pragma once
// The end screen of the "Ending" scene. For now it holds the process-wide
// flag that tells the next menu start to open on the level select screen.

#include "platform/engine/Component.h"

namespace dl {

class endScreen : public Component {
public:
    std::string_view typeName() const override { return "endScreen"; }
    // true: the next menu start opens on the level select screen.
    static inline bool EndingBool = false;
};

}  // namespace dl
