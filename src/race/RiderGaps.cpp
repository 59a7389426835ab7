#include "race/RiderGaps.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "race/Player_Position.h"

namespace dl {

namespace {
// A count set far beyond any lap (by a tool, say) is stamped no further.
constexpr std::int32_t kMostCounted = 1 << 14;
// Riders closer than this, shown to a tenth of a second, are level.
constexpr float kLevelGap = 0.05f;
}  // namespace

void RiderGaps::lateUpdate() {
    clock += engine().time().deltaTime;
    if (!ranking) return;
    record();
    show(AheadTxt, neighbour(-1));
    show(BehindTxt, neighbour(+1));
}

void RiderGaps::record() {
    for (std::size_t k = 0; k < reached_.size(); ++k) {
        if (!ranking->racing(k)) continue;
        const std::int32_t n = std::clamp(ranking->tracker(k)->totalWaypointPassed, 0, kMostCounted);
        auto& times = reached_[k];
        while (times.size() <= static_cast<std::size_t>(n)) times.push_back(clock);
    }
}

float RiderGaps::gap(const std::vector<float>& front, const std::vector<float>& back, float now) {
    if (back.empty() || front.size() < back.size()) return 0.f;
    const std::size_t n = back.size() - 1;  // the back rider's count
    float g = back[n] - front[n];
    if (n + 1 < front.size()) g = std::max(g, now - front[n + 1]);
    return std::max(0.f, g);
}

// The rider one place ahead (step -1) or behind (+1) of the player, and the gap.
std::string RiderGaps::neighbour(int step) const {
    if (!ranking->racing(0)) return "-";
    const auto& order = ranking->order();
    const auto place = ranking->placeOf(0) - 1 + step;
    const bool none = place < 0 || place >= static_cast<std::ptrdiff_t>(order.size()) ||
                      !ranking->racing(order[static_cast<std::size_t>(place)]);
    if (none) return step < 0 ? "You lead" : "Nobody";
    const std::size_t rival = order[static_cast<std::size_t>(place)];
    const auto& me = reached_[0];
    const auto& them = reached_[rival];
    const float seconds = step < 0 ? gap(them, me, clock) : gap(me, them, clock);
    // Level on the grid, or side by side: a gap of "0.0 s" says nothing.
    if (seconds < kLevelGap) return fmt::format("Rival {} alongside", rival);
    return fmt::format("Rival {} by {:.1f} s", rival, seconds);
}

void RiderGaps::show(Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void RiderGaps::fields(Fields& f) {
    f("ranking", ranking);
    f("AheadTxt", AheadTxt);
    f("BehindTxt", BehindTxt);
    f("clock", clock);
}

}  // namespace dl
