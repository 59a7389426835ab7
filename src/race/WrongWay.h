#pragma once
// "WRONG WAY": shown once the player has gone against the track's direction
// (the racing line's waypoints, nearest the bike) for a moment, and gone
// once the bike heads along it again for a moment. A bike that stands
// still keeps what it had. Nothing shows before the start, once the race is
// decided, or while the bike is not the rider's to drive.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Ostrel_AI;
class VehicleController;

namespace wrong_way {
inline constexpr float kMoving = 2.f;     // m/s: slower, the heading counts instead of the travel
inline constexpr float kAgainst = -0.5f;  // the cosine to the track's direction below which it is the wrong way
inline constexpr float kShowAfter = 1.f;  // seconds going the wrong way before the warning
inline constexpr float kClearAfter = 0.4f;  // seconds going the right way before it goes
inline constexpr int kSearch = 4;         // waypoints either side of the tracker's looked at
inline constexpr float kPulseHz = 2.5f;
inline constexpr Vec4 kColour{1.f, 0.3f, 0.22f, 1.f};
}  // namespace wrong_way

class WrongWay : public Component {
public:
    std::string_view typeName() const override { return "WrongWay"; }

    // Scene references
    Ostrel_AI* tracker = nullptr;  // the player's
    Image* Plate = nullptr;        // shown with the warning, the label on it
    Text* Label = nullptr;

    // State
    bool warning = false;
    float againstFor = 0.f, alongFor = 0.f;

    void update() override;
    void fields(Fields& f) override;

    // The track's direction (flat, unit) at `at` from the nearest segment of
    // the racing line within kSearch of waypoint `near`; zero without a line.
    static Vec2 trackDirection(const std::vector<GameObject*>& line, int near, Vec3 at);

private:
    bool watching() const;
    void setWarning(bool on);
    float shownFor_ = 0.f;
    mutable ComponentId guard_ = 0;  // the race's guard, once found
};

}  // namespace dl
