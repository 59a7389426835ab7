#pragma once
// The ad placements. For now it holds the process-wide flag that is true
// until the ad service has been started in this process.

#include "platform/engine/Component.h"

namespace dl {

class admobdemo : public Component {
public:
    std::string_view typeName() const override { return "admobdemo"; }
    static inline bool OneSdk = true;
};

}  // namespace dl
