#pragma once
// The consent handlers and ad test console. For now it holds the console's
// demonstration counter (unrelated to the stored coin balance).

#include "platform/engine/Component.h"

namespace dl {

class AdsManager : public Component {
public:
    std::string_view typeName() const override { return "AdsManager"; }
    static inline std::int32_t coins = 0;
};

}  // namespace dl
