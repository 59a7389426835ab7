#pragma once
// The ordered waypoints of a track's racing line.

#include <vector>

#include "platform/engine/Component.h"

namespace dl {

class WaypointContainer : public Component {
public:
    std::string_view typeName() const override { return "WaypointContainer"; }
    std::vector<GameObject*> waypoints;
    void fields(Fields& f) override { f("waypoints", waypoints); }
};

}  // namespace dl
