#pragma once
// How much of the on-screen driving controls shows. A player on a keyboard
// or a game controller has no use for pads drawn over the road: they fade
// out while keys or a controller drive, and come back whole at the first
// touch (or mouse press), so a finger always finds them where they were.

#include <algorithm>
#include <cmath>

namespace dl::fe {

class PadFade {
public:
    static constexpr float kFadeSeconds = 0.6f;  // from whole to gone

    // A driving key is held, or a controller drives, this frame.
    void keysDrive() { fading_ = true; }
    // A finger or the mouse pressed: the pads are wanted again, at once.
    void touched() {
        fading_ = false;
        opacity_ = 1.f;
    }
    // `dt` seconds of real time; a bad frame time changes nothing.
    void step(float dt) {
        if (!fading_ || !std::isfinite(dt) || dt <= 0.f) return;
        opacity_ = std::max(0.f, opacity_ - dt / kFadeSeconds);
    }
    float opacity() const { return opacity_; }

private:
    bool fading_ = false;
    float opacity_ = 1.f;
};

}  // namespace dl::fe
