#pragma once
// The start gantry on the counter panel. From the moment the panel shows,
// its five lights come on red one after another, each with a short beep;
// in the frame the racers are released they all turn green under a large
// "GO!" with a higher beep, and the gantry then fades out and switches
// itself off.

#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

namespace start_lights {
inline constexpr float kLightInterval = 0.75f;  // seconds between two lights coming on
inline constexpr float kHoldGreen = 0.35f;      // seconds the green shows at full strength
inline constexpr float kFadeTime = 0.5f;        // then fading; the gantry is off at the end
inline constexpr Vec4 kUnlit{0.22f, 0.06f, 0.05f, 1.f};
inline constexpr Vec4 kRed{1.f, 0.13f, 0.08f, 1.f};
inline constexpr Vec4 kGreen{0.2f, 0.95f, 0.3f, 1.f};
}  // namespace start_lights

class StartLights : public Component {
public:
    std::string_view typeName() const override { return "StartLights"; }

    // Scene references
    std::vector<GameObject*> Lights;  // each with an Image, lit in this order
    Text* GoText = nullptr;           // shown at the release
    std::vector<GameObject*> Racers;  // vehicles the start releases; the first released turns the lights green
    AudioSource* LightBeep = nullptr;
    AudioSource* GoBeep = nullptr;

    // State
    std::int32_t lit = 0;  // lights on so far
    bool go = false;
    float sinceGo = 0.f;

    void created() override;
    void update() override;
    void lateUpdate() override;

    void LightUp();  // the next light, then schedules the one after
    void Go();       // all green, "GO!", then the fade
    void Hide();     // the gantry switches itself off

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    bool released() const;
    void fade(float strength);
    std::vector<Widget*> parts() const;
    std::vector<float> baseAlpha_;
};

}  // namespace dl
