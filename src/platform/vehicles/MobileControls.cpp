/*
 * Turns held keys and the current scheme's on-screen controls into the player vehicle's inputs
 * once a frame. update() finds the vehicle through a cached lookup, merges both sources and
 * overwrites steering, throttle, brake, handbrake and boost. On/off steering passes through
 * keySteer, which carries its ramp from frame to frame, while analogue steering is added after it
 * unramped. One key table serves both the driving and the held-key queries.
 */
#include "platform/vehicles/MobileControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/DrivingFeel.h"
#include "platform/vehicles/VehicleCamera.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

void MobileControls::SetQuality(int level) { engine().setQuality(level); }

void MobileControls::ChangeCamera() {
    if (auto* camera = scene().findObjectOfType<VehicleCamera>()) camera->nextView();
}

void MobileControls::ResetVehicle() {
    // Looked up by tag rather than through playerVehicle(), so the button works with the autopilot
    // on too.
    GameObject* player = scene().findWithTag("Player");
    if (auto* vc = player ? player->getComponent<VehicleController>() : nullptr) vc->requestReset();
}

Operations MobileControls::operations() const {
    static const Operation table[] = {
        op<&MobileControls::SetQuality>("SetQuality"),
        op<&MobileControls::ChangeCamera>("ChangeCamera"),
        op<&MobileControls::ResetVehicle>("ResetVehicle"),
    };
    return table;
}

// --- driving the player's vehicle ---

VehicleController* MobileControls::playerVehicle() const {
    if (foundAt_ == scene().version()) return found_;
    // Marked before the search, so that a missing player, or one on autopilot, is remembered as
    // null until the version changes.
    foundAt_ = scene().version();
    found_ = nullptr;
    GameObject* player = scene().findWithTag("Player");
    if (!player) return nullptr;
    if (auto* autopilot = player->getComponent<AiDriver>(); autopilot && autopilot->enabled()) return nullptr;
    found_ = player->getComponent<VehicleController>();
    return found_;
}

namespace {
struct KeyBinding {
    MobileControls::DriveKey action;
    // An action with a single key repeats it as the alternate, as Space does.
    int key, alternate;
};
// clang-format off
constexpr KeyBinding kDriveKeys[] = {
    {MobileControls::DriveKey::Left,      keycode::LeftArrow,  'a'},
    {MobileControls::DriveKey::Right,     keycode::RightArrow, 'd'},
    {MobileControls::DriveKey::Throttle,  keycode::UpArrow,    'w'},
    {MobileControls::DriveKey::Brake,     keycode::DownArrow,  's'},
    {MobileControls::DriveKey::Nitro,     keycode::LeftShift,  keycode::RightShift},
    {MobileControls::DriveKey::Handbrake, keycode::Space,      keycode::Space},
};
// clang-format on
bool held(const Engine& e, const KeyBinding& b) { return e.keyHeld(b.key) || e.keyHeld(b.alternate); }
}  // namespace

bool MobileControls::keyHeld(const Engine& e, DriveKey key) {
    for (const KeyBinding& b : kDriveKeys)
        if (b.action == key) return held(e, b);
    return false;
}

bool MobileControls::drivingKeyHeld(const Engine& e) {
    return std::any_of(std::begin(kDriveKeys), std::end(kDriveKeys), [&](const KeyBinding& b) { return held(e, b); });
}

void MobileControls::update() {
    VehicleController* vc = playerVehicle();
    // Nothing is written here, so an enabled autopilot's inputs are not overwritten.
    if (!vc) return;
    const Engine& e = engine();
    auto on = [&](DriveKey k) { return keyHeld(e, k) ? 1.f : 0.f; };
    const float keys = on(DriveKey::Right) - on(DriveKey::Left);
    const float keyThrottle = on(DriveKey::Throttle);
    const float keyBrake = on(DriveKey::Brake);
    const bool nitro = keyHeld(e, DriveKey::Nitro) || controls.nitro;
    // The buttons scheme's left and right ramp like the keys.
    const float ramped = keySteer(std::clamp(keys + (directSteering() ? 0.f : schemeSteer()), -1.f, 1.f),
                                  e.time().deltaTime, vc->speed());

    // In scheme 0 the buttons have already gone through the ramp, so only the stick is taken;
    // schemeSteer() here would count them twice.
    const float direct = directSteering() ? schemeSteer() : std::clamp(controls.stick, -1.f, 1.f);
    vc->steerInput = std::clamp(ramped + direct, -1.f, 1.f);
    // Nitro is a push of its own: held, it opens the throttle too.
    vc->throttleInput = nitro ? 1.f : std::max(keyThrottle, schemeThrottle());
    vc->brakeInput = std::max(keyBrake, schemeBrake());
    vc->handbrakeInput = keyHeld(e, DriveKey::Handbrake) || controls.handbrake ? 1.f : 0.f;
    vc->boostInput = nitro ? 2.f : 1.f;

    const bool reset = e.keyHeld('r');
    // Acts on the press alone: a held key would otherwise ask for a reset every frame.
    if (reset && !resetHeld_) vc->requestReset();
    resetHeld_ = reset;
}

// On/off steering moves towards its target at a rate: out to full lock
// over kSteerRise at a standstill, longer and easing in at speed so that a
// tap nudges the bike rather than throwing it; back towards the centre (or
// across it) over kSteerFall.
float MobileControls::keySteer(float target, float dt, float speed) {
    const float fast = std::clamp(std::abs(speed) / feel::kKeyGentleSpeed, 0.f, 1.f);
    // Outward is leaving the centre or going further to the side already taken; from 0.6 right, a
    // target of -1 uses the fall rate until the ramp crosses the centre.
    const bool outward = target != 0.f && (keySteer_ == 0.f || (target > 0.f) == (keySteer_ > 0.f)) &&
                         std::abs(target) > std::abs(keySteer_);
    const float rise = kSteerRise + (feel::kKeySteerRiseFast - kSteerRise) * fast;
    const float rate = 1.f / (outward ? rise : kSteerFall);
    keySteer_ = approach(keySteer_, target, rate * dt);
    const float ease = 1.f + (feel::kKeySteerEase - 1.f) * fast;
    // Only the returned value is eased; keySteer_ itself stays linear. At 9 m/s fast is 0.5, rise
    // 0.4 s and ease 1.5, so a ramp at 0.5 steers about 0.35. The power takes the size alone and
    // the sign is put back after.
    return std::copysign(sim::pow(std::abs(keySteer_), ease), keySteer_);
}

float MobileControls::schemeSteer() const {
    switch (controllerType) {
        case 1: return std::clamp(controls.tilt, -1.f, 1.f);
        case 2: return std::clamp(controls.wheelAngle / kWheelLock, -1.f, 1.f);
        case 3: return std::clamp(controls.joystick.x, -1.f, 1.f);
        default: return (controls.right ? 1.f : 0.f) - (controls.left ? 1.f : 0.f);
    }
}

// The pedals are buttons in every scheme but the joystick's.
float MobileControls::schemeThrottle() const {
    if (controllerType == 3) return std::clamp(controls.joystick.y, 0.f, 1.f);
    return controls.accelerate ? 1.f : 0.f;
}

float MobileControls::schemeBrake() const {
    // Negated so that y below 0 brakes; above 0 it clamps to 0, so the joystick never gives
    // throttle and brake together.
    if (controllerType == 3) return std::clamp(-controls.joystick.y, 0.f, 1.f);
    return controls.brake ? 1.f : 0.f;
}

}  // namespace dl
