#pragma once
// Whatever stands between the race camera and the player's bike (an
// opponent, a prop, a wall piece) is drawn faded, so the bike always shows.
// An object is in the way when its mesh's box, in the object's own
// coordinates, meets the sight line from the eye to the bike, thickened a
// little; the road, triggers, the bike itself and anything the bike stands
// inside (a ground slab, a curved piece around it) never fade.

#include "platform/engine/Engine.h"

namespace dl::fe {

class Occlusion {
public:
    static constexpr float kFaded = 0.3f;   // the alpha of what stands in the way
    static constexpr float kMargin = 0.35f; // metres the sight line is thickened by
    static constexpr float kGlowReach = 1.f; // metres from the sight line a glow covers it
    static constexpr float kOwnLength = 1.8f; // metres of the line at the bike's end that are its own

    // The sight line for this frame: from the eye to the followed bike; none
    // in the menus and from the bonnet.
    void aim(const Scene& scene, Vec3 eye);
    // 1, or kFaded for an object in the way: `lo` and `hi` bound its mesh,
    // `centre` and `extent` (half sizes) its box in the world.
    float fadeOf(const GameObject& o, const glm::mat4& model, Vec3 lo, Vec3 hi, Vec3 centre, Vec3 extent) const;

    // 1, or kFaded for a glow, flame or shadow drawn at `at` in the way
    // (the bike's own lamps and flames, near its end of the line, never fade).
    float fadeAt(Vec3 at) const;

private:
    bool mayBeInTheWay(const GameObject& o, Vec3 centre, Vec3 extent) const;

    const GameObject* bike_ = nullptr;
    Vec3 eye_{0.f}, sight_{0.f};  // the bike's middle
};

}  // namespace dl::fe
