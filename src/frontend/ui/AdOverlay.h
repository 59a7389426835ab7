#pragma once
// What the local ad service shows, drawn over everything: the banner strip
// at its alignment, and a full-screen interstitial or rewarded ad with its
// countdown and a close button that calls close().

#include "frontend/ui/Ui.h"
#include "platform/ads/LocalAdMediation.h"

namespace dl::fe {

// Alignment bits: left 1, centre 2, right 4, top 8, middle 16, bottom 32;
// none (or no bit of an axis) is bottom centre.
UiRect bannerRect(std::optional<int> alignment);

class AdOverlay {
public:
    void draw(Ui& ui, const LocalAdMediation& ads) const;
    // True when the pointer hit the overlay (a full-screen ad takes every press).
    bool pointerDown(Ui& ui, LocalAdMediation& ads, Vec2 px) const;
    static bool fullScreen(const LocalAdMediation& ads) { return ads.state().open.has_value(); }
    // Whether the full-screen ad on show takes a press of its close button
    // (an interstitial counts down first; a rewarded ad can always be closed).
    static bool closable(const LocalAdMediation& ads) {
        const LocalAdState& s = ads.state();
        return s.open && (*s.open == AdKind::Rewarded || s.openRemaining <= 0.0);
    }
    // The full-screen ad's close button, on the reference canvas.
    static UiRect closeRect() { return {1140, 30, 110, 56}; }
};

}  // namespace dl::fe
