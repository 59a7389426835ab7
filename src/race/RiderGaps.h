#pragma once
// The gaps on the Elimination board: how far the rider just ahead of the
// player leads and how far the one just behind trails, in seconds. Each
// rider's time at every waypoint count is kept; a gap is how long before
// the rider behind the one in front reached the same count, and at least
// the time since the front one passed the next waypoint, so the gap grows
// while the rider behind stands still.

#include <array>
#include <string>
#include <vector>

#include "data/RaceSlots.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Player_Position;

class RiderGaps : public Component {
public:
    std::string_view typeName() const override { return "RiderGaps"; }

    // Scene references
    Player_Position* ranking = nullptr;  // the live places and the trackers
    Text* AheadTxt = nullptr;
    Text* BehindTxt = nullptr;

    float clock = 0.f;  // game seconds since the board began

    // After the frame's ranking: every count reached now is stamped now.
    void lateUpdate() override;
    void fields(Fields& f) override;

    // Seconds from the front rider to the back one; `front[n]` and `back[n]`
    // are the times each reached n waypoints. 0 when the back rider is not
    // behind on waypoints.
    static float gap(const std::vector<float>& front, const std::vector<float>& back, float now);

private:
    void record();
    std::string neighbour(int step) const;
    static void show(Text* label, const std::string& text);
    std::array<std::vector<float>, kRaceSlots.size()> reached_;  // by the ranking's slots
};

}  // namespace dl
