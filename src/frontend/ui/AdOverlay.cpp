/*
 * Paints the ad service's current state over the UI and decides which presses it keeps from what
 * lies beneath. draw() and pointerDown() store nothing: both read the state afresh and build their
 * rectangles from the same helpers, so the area that is drawn is the area that is hit. An open
 * full-screen ad comes first in both, and the banner is neither drawn nor tested while one is up.
 */
#include "frontend/ui/AdOverlay.h"

#include <cmath>
#include <string>

namespace dl::fe {

UiRect bannerRect(std::optional<int> alignment) {
    const float w = 640.f, h = 80.f;
    const int a = alignment.value_or(0);
    // Left wins over right and top over middle when both bits are set. Alignment 12 (right and
    // top) gives x 640, y 0; no alignment gives x 320, y 640.
    const float x = (a & 1) ? 0.f : (a & 4) ? 1280.f - w : (1280.f - w) * 0.5f;
    const float y = (a & 8) ? 0.f : (a & 16) ? (720.f - h) * 0.5f : 720.f - h;
    return {x, y, w, h};
}

namespace {

// The banner keeps to the edges its alignment names; the full-screen ad's
// card stays in the middle, its close button in the top right corner.
UiAnchor bannerAnchor(std::optional<int> alignment) {
    // Tests the bits in the same order as bannerRect(), so the strip is anchored to the edge it
    // was placed against.
    const int a = alignment.value_or(0);
    return {(a & 1) ? Anchor::Start : (a & 4) ? Anchor::End : Anchor::Centre,
            (a & 8) ? Anchor::Start : (a & 16) ? Anchor::Centre : Anchor::End};
}

constexpr UiAnchor kMiddle{Anchor::Centre, Anchor::Centre};

}  // namespace

void AdOverlay::draw(Ui& ui, const LocalAdMediation& ads) const {
    const LocalAdState& s = ads.state();
    const UiLayout& l = ui.layout();
    Draw2D& d = ui.draw();
    if (s.bannerShown && !s.open) {
        const PxRect r = l.toPx(bannerRect(s.bannerAlignment), bannerAnchor(s.bannerAlignment));
        d.box(r, BoxStyle{{0.12f, 0.32f, 0.7f, 0.95f}, 6.f * l.scale, 2.f * l.scale, {1, 1, 1, 0.8f}, 0.3f});
        ui.text("Dustline Racing League  -  local banner ad", r, 24.f * l.scale, TextStyle{0, {1, 1, 1, 1}, true, true});
    }
    if (!s.open) return;
    const bool rewarded = *s.open == AdKind::Rewarded;
    // Rounded up, so 0.2 s left still shows 1 and 0 appears only once closable() would accept a
    // press.
    const int left = static_cast<int>(std::ceil(s.openRemaining));
    // In window pixels, not canvas units, and large enough to cover the window whatever its size.
    d.rect({0, 0, 1e5f, 1e5f}, {0.03f, 0.03f, 0.06f, 0.96f});
    const PxRect card = l.toPx({240, 140, 800, 440}, kMiddle);
    d.box(card, BoxStyle{rewarded ? Vec4{0.45f, 0.2f, 0.65f, 1} : Vec4{0.9f, 0.45f, 0.1f, 1}, 20.f * l.scale,
                         3.f * l.scale, {1, 1, 1, 0.9f}, 0.4f});
    ui.text(rewarded ? "Rewarded ad" : "Advertisement", l.toPx({240, 180, 800, 80}, kMiddle), 56.f * l.scale,
            TextStyle{0, {1, 1, 1, 1}, true, true});
    const std::string body = rewarded ? (left > 0 ? "Watch to the end for your reward: " + std::to_string(left) + " s"
                                                  : "Reward earned!")
                                      : "Race faster with the Dune King quad!";
    ui.text(body, l.toPx({260, 320, 760, 120}, kMiddle), 32.f * l.scale, TextStyle{0, {1, 1, 1, 1}, false, true});
    const bool waiting = !rewarded && left > 0;
    const PxRect close = l.toPx(closeRect());
    d.box(close, BoxStyle{waiting ? Vec4{0.3f, 0.3f, 0.34f, 1} : Vec4{0.85f, 0.15f, 0.12f, 1}, 10.f * l.scale,
                          2.f * l.scale, {1, 1, 1, 0.8f}, 0.3f});
    ui.text(waiting ? std::to_string(left) : "Close X", close, 24.f * l.scale, TextStyle{0, {1, 1, 1, 1}, true, false});
}

bool AdOverlay::pointerDown(Ui& ui, LocalAdMediation& ads, Vec2 px) const {
    const LocalAdState& s = ads.state();
    if (s.open) {
        // A press during an interstitial's countdown is swallowed without closing it.
        if (closable(ads) && ui.layout().toPx(closeRect()).contains(px)) ads.close();
        return true;
    }
    return s.bannerShown && ui.layout().toPx(bannerRect(s.bannerAlignment), bannerAnchor(s.bannerAlignment)).contains(px);
}

}  // namespace dl::fe
