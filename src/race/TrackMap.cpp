#include "race/TrackMap.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

namespace {
constexpr float kMargin = 0.08f;  // of the map's size, kept clear round the outline
}

// After the level set-up, so the only racing line found is the level's.
void TrackMap::start() {
    outline.clear();
    unitsPerMetre_ = 0.f;
    const auto* line = scene().findObjectOfType<WaypointContainer>();
    if (!line) return;
    fitTo(*line);
    if (unitsPerMetre_ <= 0.f) return;
    for (const GameObject* w : line->waypoints)
        if (w) outline.push_back(toMap(w->transform().position()));
}

// The outline's bounds, scaled alike in both directions to fill the map.
void TrackMap::fitTo(const WaypointContainer& line) {
    constexpr float kBig = std::numeric_limits<float>::max();
    Vec2 lo{kBig}, hi{-kBig};
    for (const GameObject* w : line.waypoints) {
        if (!w) continue;
        const Vec3 p = w->transform().position();
        lo = glm::min(lo, Vec2{p.x, p.z});
        hi = glm::max(hi, Vec2{p.x, p.z});
    }
    if (lo.x > hi.x || rect.w <= 0.f || rect.h <= 0.f) return;
    const Vec2 span = glm::max(hi - lo, Vec2{1.f});
    const float inner = 1.f - 2.f * kMargin;
    unitsPerMetre_ = std::min(rect.w * inner / span.x, rect.h * inner / span.y);
    centre_ = (lo + hi) * 0.5f;
}

Vec2 TrackMap::toMap(Vec3 p) const {
    if (unitsPerMetre_ <= 0.f) return Vec2{0.5f};
    const Vec2 at{0.5f + (p.x - centre_.x) * unitsPerMetre_ / rect.w, 0.5f - (p.z - centre_.y) * unitsPerMetre_ / rect.h};
    return glm::clamp(at, Vec2{0.f}, Vec2{1.f});
}

// After the frame's movement, so the dots show where the racers are drawn.
void TrackMap::lateUpdate() {
    dots.clear();
    if (unitsPerMetre_ <= 0.f) return;
    Dot player;
    bool havePlayer = false;
    for (std::size_t i = 0; i < Racers.size(); ++i) {
        const GameObject* racer = Racers[i];
        if (!racer || !racer->activeInHierarchy()) continue;
        Dot d{toMap(racer->transform().position()), i < colours.size() ? colours[i] : Vec4{1.f},
              racer->tag() == "Player"};
        if (d.player) {
            player = d;
            havePlayer = true;
        } else {
            dots.push_back(d);
        }
    }
    if (havePlayer) dots.push_back(player);  // on top of the others
}

void TrackMap::fields(Fields& f) {
    Widget::fields(f);
    f("Racers", Racers);
}

}  // namespace dl
