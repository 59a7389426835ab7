#pragma once
// The track map in a corner of the race screen: the active track's racing
// line as an outline and a dot per racer in its colour, the player's drawn
// last and ringed. The front end draws it inside the widget's rectangle
// from the points kept here, which are fractions of that rectangle (0,0 top
// left, 1,1 bottom right). North is up: world +z up the map, +x right.

#include <vector>

#include "platform/engine/Widgets.h"

namespace dl {

class WaypointContainer;

class TrackMap : public Widget {
public:
    std::string_view typeName() const override { return "TrackMap"; }

    struct Dot {
        Vec2 at{0.f};
        Vec4 colour{1.f};
        bool player = false;
    };

    // Scene references: every vehicle that may race, with its colour.
    // Those the level leaves switched off get no dot.
    std::vector<GameObject*> Racers;
    std::vector<Vec4> colours;

    // Drawn from these.
    std::vector<Vec2> outline;  // a closed loop
    std::vector<Dot> dots;

    void start() override;
    void lateUpdate() override;

    // Where a world position lies on the map, held inside it.
    Vec2 toMap(Vec3 world) const;

    void fields(Fields& f) override;

private:
    void fitTo(const WaypointContainer& line);
    Vec2 centre_{0.f};
    float unitsPerMetre_ = 0.f;  // of the reference canvas; 0 until fitted
};

}  // namespace dl
