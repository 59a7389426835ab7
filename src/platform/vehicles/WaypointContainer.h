#pragma once
// The ordered waypoints of a track's racing line.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class WaypointContainer : public Component {
public:
    std::string_view typeName() const override { return "WaypointContainer"; }
    std::vector<GameObject*> waypoints;
    void fields(Fields& f) override { f("waypoints", waypoints); }

    // The waypoint at `index`, counted round the lap either way; the list
    // must not be empty. Null where the list has a hole.
    GameObject* at(int index) const;
    // The world position of the waypoint at `index` (not a hole). The line
    // stays where the track put it, so each waypoint's position is worked
    // out once and kept while the list holds the same object there.
    Vec3 position(int index) const;

private:
    mutable std::vector<const GameObject*> known_;
    mutable std::vector<Vec3> positions_;
};

}  // namespace dl
