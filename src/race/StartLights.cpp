/*
 * Runs a countdown of lights that schedules itself, and separately waits for the vehicles to be
 * released. created() starts the first light, and LightUp books the next through invoke until none
 * is left. lateUpdate watches the racers and calls Go once one can be controlled; from then on
 * update fades the parts by the time in sinceGo, and a delayed Hide switches the object off. The
 * countdown releases no one: it only follows canControl.
 */
#include "race/StartLights.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

using namespace start_lights;

// --- the countdown ---

// The panel has just been switched on: the first light comes on with it.
void StartLights::created() {
    // Taken before any fading and in the order of parts(), so that fade can scale each part from
    // its own starting alpha; an absent part holds a 1 to keep the indices matched.
    for (Widget* w : parts()) baseAlpha_.push_back(w ? w->color.a : 1.f);
    for (GameObject* light : Lights)
        if (auto* img = light ? light->getComponent<Image>() : nullptr) img->color = kUnlit;
    if (GoText) GoText->gameObject().setActive(false);
    LightUp();
}

void StartLights::LightUp() {
    if (go || lit >= static_cast<std::int32_t>(Lights.size())) return;
    GameObject* light = Lights[static_cast<std::size_t>(lit)];
    if (auto* img = light ? light->getComponent<Image>() : nullptr) img->color = kRed;
    ++lit;
    if (LightBeep) LightBeep->play();
    if (lit < static_cast<std::int32_t>(Lights.size())) invoke("LightUp", kLightInterval);
}

// --- the release ---

// After the frame's delayed calls, so the lights turn green in the very
// frame that releases the racers.
void StartLights::lateUpdate() {
    if (!go && released()) Go();
}

bool StartLights::released() const {
    // One active racer with control is enough; null and inactive entries are passed over.
    return std::any_of(Racers.begin(), Racers.end(), [](const GameObject* o) {
        const auto* vc = o && o->activeInHierarchy() ? o->getComponent<VehicleController>() : nullptr;
        return vc && vc->canControl;
    });
}

void StartLights::Go() {
    if (go) return;
    go = true;
    cancelInvokes();  // lights still to come are skipped
    lit = static_cast<std::int32_t>(Lights.size());
    for (GameObject* light : Lights)
        if (auto* img = light ? light->getComponent<Image>() : nullptr) img->color = kGreen;
    if (GoText) GoText->gameObject().setActive(true);
    if (GoBeep) GoBeep->play();
    invoke("Hide", kHoldGreen + kFadeTime);
}

// --- fading away ---

void StartLights::update() {
    if (!go) return;
    sinceGo += engine().time().deltaTime;
    // At sinceGo = 0.6 this is 1 - (0.6 - 0.35) / 0.5 = 0.5; it reaches 0 at 0.85 s, the delay
    // given to Hide.
    fade(1.f - std::clamp((sinceGo - kHoldGreen) / kFadeTime, 0.f, 1.f));
}

void StartLights::fade(float strength) {
    const auto list = parts();
    for (std::size_t i = 0; i < list.size() && i < baseAlpha_.size(); ++i)
        if (list[i]) list[i]->color.a = baseAlpha_[i] * strength;
}

void StartLights::Hide() { gameObject().setActive(false); }

// The housing, each light and the "GO!".
std::vector<Widget*> StartLights::parts() const {
    std::vector<Widget*> out{gameObject().getComponent<Image>()};
    for (GameObject* light : Lights) out.push_back(light ? light->getComponent<Image>() : nullptr);
    out.push_back(GoText);
    return out;
}

Operations StartLights::operations() const {
    static const Operation table[] = {
        op<&StartLights::LightUp>("LightUp"),
        op<&StartLights::Go>("Go"),
        op<&StartLights::Hide>("Hide"),
    };
    return table;
}

void StartLights::fields(Fields& f) {
    f("Lights", Lights);
    f("GoText", GoText);
    f("Racers", Racers);
    f("LightBeep", LightBeep);
    f("GoBeep", GoBeep);
    f("lit", lit);
    f("go", go);
    f("sinceGo", sinceGo);
}

}  // namespace dl
