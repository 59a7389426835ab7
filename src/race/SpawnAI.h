#pragma once
// An opponent's start: puts its vehicle on this spot, facing this way, and
// tells its driver which waypoint to head for first.

#include "platform/engine/Component.h"

namespace dl {

class SpawnAI : public Component {
public:
    std::string_view typeName() const override { return "SpawnAI"; }

    GameObject* Vehicle = nullptr;           // an opponent carrying an AiDriver
    std::int32_t CurrentWayPointNumber = 0;  // index in the driver's waypoint list

    void created() override;
    void fields(Fields& f) override;
};

}  // namespace dl
