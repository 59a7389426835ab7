#pragma once
// The player's start: brings the vehicle the player chose in the garage to
// this spot, facing this way.

#include <vector>

#include "platform/engine/Component.h"

namespace dl {

class SpawnTruck : public Component {
public:
    std::string_view typeName() const override { return "SpawnTruck"; }

    // The player's vehicles; element i is the one stored as choice i under "player".
    std::vector<GameObject*> Truck;

    void created() override;
    void fields(Fields& f) override;
};

}  // namespace dl
