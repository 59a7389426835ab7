/*
 * Turns pointer drags, mouse position, accelerometer readings and game controller events into the
 * virtual controls of the scene's MobileControls, and draws the on-screen pads. Event handlers
 * only record state: which pointer holds which control, the wheel's angle, the joystick's vector
 * and the latest values of each controller. Once a frame update() combines that state into a fresh
 * VirtualControls and writes it to the component, and draw() reads it back from there, so it
 * should follow update(). Hit tests and drawing both take their rectangles from placedLayout(),
 * which keeps what is pressed in step with what is seen.
 */
#include "frontend/input/DriveControls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "frontend/BrowserPage.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {

namespace {

constexpr float kLock = MobileControls::kWheelLock;
constexpr float kMouseDeadZone = 0.08f;     // of the half width
constexpr float kWheelReturn = 420.f;       // degrees a second
constexpr float kWheelHubRadius = 0.2f;     // of the wheel's radius: too close to steer from
constexpr float kWheelReach = 1.15f;        // a press this far out still grabs the rim
constexpr float kStickReach = 1.3f;         // and the joystick's base
// Travel below this counts as zero, and the rest is stretched back over 0 to 1, so an axis starts
// gently at the edge of the zone instead of jumping to 0.15.
constexpr float kAxisDeadZone = 0.15f;
// Compared with values that already had the dead zone taken out: 0.35 here is about 0.45 of the
// raw travel (0.35 * 0.85 + 0.15).
constexpr float kPadDigital = 0.35f;        // stick or trigger travel that presses a button
// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;

// Button places shared by the schemes, bottom right; the left of the
// bottom row belongs to the steering.
constexpr UiRect kBrake{960, 560, 140, 130};
// Gas and brake both end at y 690, and gas and nitro both end at x 1250. Gaps of 15 units between
// neighbours keep the three from overlapping, so a press lands on one of them at most.
constexpr UiRect kGas{1115, 520, 135, 170};
constexpr UiRect kNitro{1130, 385, 120, 120};

constexpr Vec4 kFill{0.06f, 0.06f, 0.08f, 0.36f};
constexpr Vec4 kEdge{1.f, 1.f, 1.f, 0.55f};
constexpr Vec4 kPressed{1.f, 0.6f, 0.14f, 0.66f};
constexpr Vec4 kNitroFill{0.15f, 0.45f, 0.95f, 0.42f};
constexpr Vec4 kLabel{1.f, 1.f, 1.f, 0.9f};

// Maps a raw trigger value to 0..1 with the dead zone removed. A raw 16384 is 0.5 of full travel
// and gives (0.5 - 0.15) / 0.85, about 0.41; negative values give 0.
float trigger(std::int16_t raw) {
    const float v = std::max(0.f, static_cast<float>(raw) / 32767.f);
    return v < kAxisDeadZone ? 0.f : std::min(1.f, (v - kAxisDeadZone) / (1.f - kAxisDeadZone));
}

// Radius of the largest circle that fits the rectangle, so a control in a non-square rectangle
// still gets a round shape.
float radiusOf(const UiRect& r) { return std::min(r.w, r.h) * 0.5f; }

// Finds the touchable part under a canvas point, or null. It searches from the back, so where
// parts overlap the later one, drawn on top, wins. The result points into `parts` and is good only
// while that vector lives.
const DrivePart* partAt(Vec2 p, const std::vector<DrivePart>& parts) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!touchable(it->control)) continue;
        const UiRect& r = it->rect;
        if (it->control == DriveControl::Wheel || it->control == DriveControl::Stick) {
            // Round controls are hit by distance from the centre, with some slack: the 260-unit
            // wheel has a radius of 130 and takes presses up to 149.5 units out.
            const float reach = it->control == DriveControl::Wheel ? kWheelReach : kStickReach;
            if (glm::distance(p, centreOf(r)) <= radiusOf(r) * reach) return &*it;
        } else if (p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h) {
            return &*it;
        }
    }
    return nullptr;
}

// The controls a pointer may slide between while held, as pointerMove() allows. Wheel and joystick
// are left out, since they keep their pointer wherever it goes.
bool isButton(DriveControl c) {
    return c == DriveControl::Left || c == DriveControl::Right || c == DriveControl::Gas ||
           c == DriveControl::Brake || c == DriveControl::Nitro;
}

// Shrinks the rectangle by `d` on every side, so its width and height lose 2 * d while its centre
// stays put.
PxRect inset(PxRect r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

// The player's bike is held at the start line until the race releases it.
bool playerReleased(Scene& scene) {
    // A missing player or one without a VehicleController counts as not released, which makes
    // update() keep resetting the phone's zero.
    GameObject* player = scene.findWithTag("Player");
    auto* vc = player ? player->getComponent<VehicleController>() : nullptr;
    return vc && vc->canControl;
}

// The sensor's axes are the device's whichever way the screen is turned.
// In the browser the page tells the screen's rotation (degrees the content
// is turned from the device's natural portrait, counter-clockwise).
ScreenTurn screenTurn() {
    // The page's answer comes first when there is one; 90 and any unlisted angle fall to the
    // default. Without an answer SDL's orientation of the first display decides.
    if (const std::optional<int> angle = page::screenAngle()) {
        switch (*angle) {
            case 0: return ScreenTurn::Portrait;
            case 180: return ScreenTurn::PortraitUpsideDown;
            case 270: return ScreenTurn::LandscapeLeftSideUp;
            default: return ScreenTurn::LandscapeRightSideUp;
        }
    }
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_PORTRAIT: return ScreenTurn::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenTurn::PortraitUpsideDown;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenTurn::LandscapeLeftSideUp;
        default: return ScreenTurn::LandscapeRightSideUp;  // the window is landscape only
    }
}

}  // namespace

// --- geometry and mappings ---

std::vector<DrivePart> driveLayout(int scheme) {
    using C = DriveControl;
    // Rectangles are in canvas units before anchoring; placedLayout() moves them to their place on
    // the actual screen. The order matters as well, since partAt() prefers later parts and draw()
    // paints them last. Any scheme other than 1, 2 or 3 gets the steering buttons.
    switch (scheme) {
        case 1:
            // The tilt indicator at the left, where the other schemes steer,
            // leaving the bottom middle to the speed under the bike.
            return {{C::TiltBar, {40, 640, 320, 40}}, {C::Brake, kBrake}, {C::Gas, kGas}, {C::Nitro, kNitro}};
        case 2: return {{C::Wheel, {40, 430, 260, 260}}, {C::Brake, kBrake}, {C::Gas, kGas}, {C::Nitro, kNitro}};
        case 3: return {{C::Stick, {50, 450, 240, 240}}, {C::Nitro, {1110, 550, 140, 140}}};
        default:
            return {{C::Left, {40, 540, 150, 150}}, {C::Right, {210, 540, 150, 150}},
                    {C::Brake, kBrake},             {C::Gas, kGas},
                    {C::Nitro, kNitro}};
    }
}

// The layout as it stands on this screen. Pointer handling and drawing both go through here; using
// driveLayout() directly in one of them would separate the picture from the area that reacts.
std::vector<DrivePart> placedLayout(const Ui& ui, int scheme) {
    auto parts = driveLayout(scheme);
    for (DrivePart& p : parts) p.rect = ui.layout().place(p.rect, UiAnchor{Anchor::Auto, Anchor::End});
    return parts;
}

Vec2 centreOf(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Maps the mouse's x to a tilt of -1 (left edge) to 1 (right edge), with a dead zone around the
// middle. At x 960 of 1280, t is 0.5 and the tilt (0.5 - 0.08) / 0.92, about 0.46.
float mouseTilt(float x, float width) {
    // Written as a negated comparison so that a NaN width is caught along with zero and negative
    // ones.
    if (!(width > 0.f)) return 0.f;
    const float t = std::clamp(2.f * x / width - 1.f, -1.f, 1.f);
    const float m = std::abs(t);
    if (m <= kMouseDeadZone) return 0.f;
    return std::copysign((m - kMouseDeadZone) / (1.f - kMouseDeadZone), t);
}

// Offset of `p` from the centre in units of the radius, with y turned to point up. Beyond the rim
// the vector is cut to length 1 but keeps its direction, so a thumb that overshoots still steers
// fully.
Vec2 joystickVector(Vec2 centre, float radius, Vec2 p) {
    if (!(radius > 0.f)) return Vec2{0.f};
    Vec2 v{(p.x - centre.x) / radius, (centre.y - p.y) / radius};
    const float len = glm::length(v);
    return len > 1.f ? v / len : v;
}

// Turns the wheel by the angle the pointer swept around the centre, not by the distance it moved.
// Going from straight right of the centre to straight below it adds 90 degrees, clamped to the
// lock on either side.
float wheelAfterDrag(float angle, Vec2 centre, Vec2 from, Vec2 to) {
    const Vec2 a = from - centre, b = to - centre;
    const float hub = 1e-3f;
    // A point on the centre has no direction to measure an angle from, so the wheel stays as it
    // is.
    if (glm::length(a) < hub || glm::length(b) < hub) return angle;
    // Signed angle from a to b; with y down, positive is clockwise on screen.
    const float swept = std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)) * kDegrees;
    return std::clamp(angle + swept, -kLock, kLock);
}

// Moves the angle toward zero at a fixed rate. With dt 0.016 the step is 6.72 degrees: 90 becomes
// 83.28, while 5 goes straight to 0 rather than past it and back. A negative dt moves nothing.
float wheelSpringBack(float angle, float dt) {
    const float step = kWheelReturn * std::max(0.f, dt);
    return std::abs(angle) <= step ? 0.f : angle - std::copysign(step, angle);
}

float padAxis(std::int16_t raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the lower bound.
    const float v = std::max(-1.f, static_cast<float>(raw) / 32767.f);
    const float m = std::abs(v);
    return m < kAxisDeadZone ? 0.f : std::copysign((m - kAxisDeadZone) / (1.f - kAxisDeadZone), v);
}

// Adds controller input on top of what touch, mouse and sensors already set. Buttons are or-ed and
// steering is summed within its limits, so neither source cancels a press of the other; opposite
// steering does cancel out.
void addPad(MobileControls::VirtualControls& v, int scheme, const PadInput& pad) {
    v.nitro = v.nitro || pad.nitro;
    v.handbrake = v.handbrake || pad.handbrake;
    if (scheme == 3) {
        // The joystick scheme's pedals are its y axis, so the triggers stay analog.
        v.joystick.x = std::clamp(v.joystick.x + pad.steer, -1.f, 1.f);
        // Right trigger pushes the y axis up and left trigger down, so both pulled equally leave
        // it unchanged. The axes are clamped one by one, which lets the vector grow longer than 1
        // on a diagonal.
        v.joystick.y = std::clamp(v.joystick.y + pad.throttle - pad.brake, -1.f, 1.f);
        return;
    }
    // Pedals are on or off in the remaining schemes, so a trigger has to pass the threshold to
    // count as a press.
    v.accelerate = v.accelerate || pad.throttle >= kPadDigital;
    v.brake = v.brake || pad.brake >= kPadDigital;
    switch (scheme) {
        case 1: v.tilt = std::clamp(v.tilt + pad.steer, -1.f, 1.f); break;
        // Full stick stands for the full lock of the wheel and is added to the angle the wheel was
        // dragged to.
        case 2: v.wheelAngle = std::clamp(v.wheelAngle + pad.steer * kLock, -kLock, kLock); break;
        default:
            // The d-pad presses the steering buttons; the stick steers directly.
            if (pad.dpad) {
                v.left = v.left || pad.steer <= -kPadDigital;
                v.right = v.right || pad.steer >= kPadDigital;
            } else {
                v.stick = std::clamp(v.stick + pad.steer, -1.f, 1.f);
            }
            break;
    }
}

// --- the controls ---

DriveControls::~DriveControls() {
    // Devices are closed before their subsystem is shut down. An entry may have no device, because
    // handleEvent() creates one for any instance id it meets.
    for (auto& [id, pad] : pads_)
        if (pad.device) SDL_GameControllerClose(pad.device);
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (accel_) SDL_SensorClose(accel_);
    if (sensorInit_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

// Starts the sensors and the game controllers. The result speaks for the controllers alone; a
// missing accelerometer is not reported. Calling it again is harmless: the flags keep each
// subsystem from being started twice, so the destructor's single quit matches, and a subsystem
// that failed is tried again.
bool DriveControls::init() {
    openAccelerometer();
    if (sdlInit_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "no game controllers: %s", SDL_GetError());
        return false;
    }
    sdlInit_ = true;
    return true;
}

// The scene's MobileControls if the pads should show and take presses, else null. That needs the
// component enabled, a player with a VehicleController, and no enabled AiDriver on that player.
MobileControls* DriveControls::onScreen(Scene& scene) {
    auto* mc = scene.findObjectOfType<MobileControls>();
    if (!mc || !mc->enabled()) return nullptr;
    GameObject* player = scene.findWithTag("Player");
    if (!player || !player->getComponent<VehicleController>()) return nullptr;
    if (auto* autopilot = player->getComponent<AiDriver>(); autopilot && autopilot->enabled()) return nullptr;
    return mc;
}

Vec2 DriveControls::toCanvas(const Ui& ui, Vec2 px) { return ui.layout().toCanvas(px); }

// True while at least one pointer holds the control; two fingers may share it, and it stays
// pressed until both let go.
bool DriveControls::held(DriveControl c) const {
    return std::any_of(holds_.begin(), holds_.end(), [c](const auto& h) { return h.second.control == c; });
}

// Binds the pointer to the control under it and returns true, or returns false when the press hit
// none, leaving it to the caller.
bool DriveControls::pointerDown(Ui& ui, Scene& scene, Vec2 px, std::int64_t pointer) {
    MobileControls* mc = onScreen(scene);
    if (!mc) return false;
    fade_.touched();  // anywhere on the race screen: a faded pad takes this press too
    const Vec2 p = toCanvas(ui, px);
    const auto parts = placedLayout(ui, mc->controllerType);
    const DrivePart* part = partAt(p, parts);
    if (!part) return false;
    // The start point is stored because the wheel turns by the movement from one point to the
    // next: a press alone does not turn it, whereas the joystick takes its position at once.
    holds_[pointer] = Hold{part->control, p};
    if (part->control == DriveControl::Stick) stick_ = joystickVector(centreOf(part->rect), radiusOf(part->rect), p);
    return true;
}

// Moves the control this pointer holds; pointers that hold nothing are ignored. Wheel and joystick
// follow the pointer even outside their rectangles, since no hit test is made for them here.
void DriveControls::pointerMove(Ui& ui, Scene& scene, Vec2 px, std::int64_t pointer) {
    auto it = holds_.find(pointer);
    if (it == holds_.end()) return;
    MobileControls* mc = onScreen(scene);
    if (!mc) return;
    Hold& h = it->second;
    const Vec2 p = toCanvas(ui, px);
    const auto parts = placedLayout(ui, mc->controllerType);
    for (const DrivePart& part : parts) {
        if (part.control != h.control) continue;
        const Vec2 c = centreOf(part.rect);
        if (h.control == DriveControl::Stick) stick_ = joystickVector(c, radiusOf(part.rect), p);
        if (h.control == DriveControl::Wheel) {
            // Over the hub the direction is mostly noise: the wheel waits
            // for the pointer to come out again.
            if (glm::distance(p, c) < radiusOf(part.rect) * kWheelHubRadius) return;
            wheel_ = wheelAfterDrag(wheel_, c, h.at, p);
        }
    }
    // A thumb sliding from one button onto another (left to right, gas to
    // brake) presses the new one; sliding off every button keeps the old.
    if (isButton(h.control))
        if (const DrivePart* over = partAt(p, parts); over && isButton(over->control))
            h.control = over->control;
    // Next drag's starting point. The return over the hub skips this on purpose of the
    // measurement: the last point outside the hub stays, and the sweep is taken from there once
    // the pointer is out.
    h.at = p;
}

// Ends the pointer's hold without asking the scene, so a release counts even if the pads have gone
// from the screen. The joystick centres only when no other pointer still holds it.
void DriveControls::pointerUp(Ui&, Scene&, Vec2, std::int64_t pointer) {
    holds_.erase(pointer);
    if (!held(DriveControl::Stick)) stick_ = Vec2{0.f};
}

void DriveControls::mouseAt(Vec2 px, PixelSize window) {
    // While the mouse holds a control its travel is for the control.
    if (holds_.count(-1)) return;
    // Only the ratio of the two matters, so position and window width must be in the same units.
    mouseTilt_ = mouseTilt(px.x, static_cast<float>(window.w));
}

// Lets go of controls the current scheme lacks. After a change from the wheel to the joystick
// scheme, a finger on the wheel or on gas is dropped, while one on nitro keeps its hold.
void DriveControls::dropMissingHolds(int scheme) {
    // Only the kinds of control are compared, so the unplaced layout will do.
    const auto parts = driveLayout(scheme);
    std::erase_if(holds_, [&](const auto& h) {
        return std::none_of(parts.begin(), parts.end(), [&](const DrivePart& p) { return p.control == h.second.control; });
    });
}

// --- the device's accelerometer ---

// The first accelerometer SDL's sensor API lists: a phone's or a tablet's
// own. A desktop has none, and that is no failure: the tilt is the mouse's.
void DriveControls::openAccelerometer() {
    if (sensorInit_) return;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "no sensors, tilt steering follows the mouse: %s", SDL_GetError());
        return;
    }
    sensorInit_ = true;
    // Stops at the first accelerometer that opens; one that fails to open is logged and the search
    // goes on.
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accel_ = SDL_SensorOpen(i);
        if (!accel_) SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "accelerometer %d: %s", i, SDL_GetError());
    }
}

void DriveControls::deviceReading(const SDL_Event& e) {
    // SDL reports only open sensors, and the accelerometer is the one opened
    // here; one it no longer knows was closed after its reading was queued.
    if (SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which); s && SDL_SensorGetType(s) != SDL_SENSOR_ACCEL)
        return;
    // The screen's turn is read anew with each reading, so rotating the device takes effect with
    // the next one.
    phone_.reading({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, screenTurn());
}

// --- game controllers ---

void DriveControls::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    // Pads are keyed by instance id, which the later axis, button and removal events carry. The
    // device index serves only to open the controller and can change as others come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    Pad& pad = pads_[id];
    if (pad.device) {  // already open: SDL counts opens, so give this one back
        SDL_GameControllerClose(gc);
        return;
    }
    pad.device = gc;
    // SDL keeps a controller's sensors off until they are enabled, and sends no sensor updates
    // before that. Failure costs only the tilt; the controller's sticks and buttons still work.
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) != 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "game controller %d: no accelerometer: %s", deviceIndex, SDL_GetError());
}

// Erasing the entry also forgets its held buttons and axes, so a controller unplugged at full
// throttle does not keep driving.
void DriveControls::closePad(std::int32_t instance) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    if (it->second.device) SDL_GameControllerClose(it->second.device);
    pads_.erase(it);
}

// Records controller and sensor events for update() to use. Events report changes only, so each
// value is kept until the next event for it arrives.
void DriveControls::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        // SDL puts a device index in `which` for an added controller, but an instance id for a
        // removed one.
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = pads_[e.caxis.which];
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad.leftX = padAxis(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.triggerL = trigger(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.triggerR = trigger(e.caxis.value); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad& pad = pads_[e.cbutton.which];
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: pad.a = down; break;
                case SDL_CONTROLLER_BUTTON_B: pad.b = down; break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: pad.shoulderR = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpadL = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpadR = down; break;
                default: break;
            }
            break;
        }
        case SDL_SENSORUPDATE: deviceReading(e); break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
                Pad& pad = pads_[e.csensor.which];
                pad.hasAccel = true;
                pad.tilt = accelerometerTilt({e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]});
            }
            break;
        default: break;
    }
}

// Merges all controllers into one input. The strongest steering wins rather than the sum: with one
// stick at 0.4 and another controller's d-pad pressed left, the result is -1 and counts as d-pad.
// Pedals take the highest value, and buttons count if any controller presses them.
PadInput DriveControls::pad() const {
    PadInput in;
    for (const auto& [id, p] : pads_) {
        // Left and right together cancel to 0, and the stick of that controller then steers.
        const float dpad = (p.dpadR ? 1.f : 0.f) - (p.dpadL ? 1.f : 0.f);
        const float steer = dpad != 0.f ? dpad : p.leftX;
        if (std::abs(steer) > std::abs(in.steer)) {
            in.steer = steer;
            in.dpad = dpad != 0.f;
        }
        in.throttle = std::max(in.throttle, p.triggerR);
        in.brake = std::max(in.brake, p.triggerL);
        in.nitro = in.nitro || p.a || p.shoulderR;
        in.handbrake = in.handbrake || p.b;
    }
    return in;
}

// --- every frame ---

// The keys that drive (arrows, WASD, handbrake, nitro), or any input from
// a game controller.
bool DriveControls::keysOrPadDrive(const Engine& e) const {
    if (MobileControls::drivingKeyHeld(e)) return true;
    const PadInput p = pad();
    // Comparing with exact zero works because the dead zones have already turned small drift into
    // 0.
    return p.steer != 0.f || p.throttle > 0.f || p.brake > 0.f || p.nitro || p.handbrake;
}

// Builds this frame's controls from the recorded state. Stale holds go first, then the wheel and
// joystick settle, and only then are the values gathered. Hidden pads lose their holds, but tilt
// and controller input are still passed on.
void DriveControls::update(Scene& scene) {
    auto* mc = scene.findObjectOfType<MobileControls>();
    if (!mc) {
        holds_.clear();
        return;
    }
    const bool shown = onScreen(scene) != nullptr;
    if (!shown) holds_.clear();
    dropMissingHolds(mc->controllerType);
    // The phone's zero is the angle it is held at as the bike is released,
    // or as tilt steering comes on in a race already running: until then
    // its next readings set the zero again.
    if (!shown || mc->controllerType != 1 || !playerReleased(scene)) phone_.recalibrate();
    // Unscaled time keeps the fade and the wheel's return independent of the game's time scale.
    // The cap limits a long frame: at 0.1 seconds the wheel springs back 42 degrees at most.
    const float dt = std::clamp(scene.engine().time().unscaledDeltaTime, 0.f, 0.1f);
    if (keysOrPadDrive(scene.engine())) fade_.keysDrive();
    fade_.step(dt);
    if (!held(DriveControl::Wheel)) wheel_ = wheelSpringBack(wheel_, dt);
    // Needed besides pointerUp(), because holds dropped above end without a release event.
    if (!held(DriveControl::Stick)) stick_ = Vec2{0.f};

    MobileControls::VirtualControls v;
    v.accelerate = held(DriveControl::Gas);
    v.brake = held(DriveControl::Brake);
    v.left = held(DriveControl::Left);
    v.right = held(DriveControl::Right);
    v.nitro = held(DriveControl::Nitro);
    // Tilt sources in rising priority, each overwriting the last: the mouse, a controller's
    // accelerometer, then the phone's own sensor when it is reporting.
    v.tilt = mouseTilt_;
    for (const auto& [id, p] : pads_)
        if (p.hasAccel) v.tilt = p.tilt;
    if (phone_.reporting()) v.tilt = phone_.steer();
    v.wheelAngle = wheel_;
    v.joystick = stick_;
    // Comes last so that controller steering is added to the tilt or wheel angle chosen above
    // instead of being overwritten.
    addPad(v, mc->controllerType, pad());
    // The whole struct is replaced, so no press from an earlier frame lingers.
    mc->controls = v;
}

// --- drawing ---

void DriveControls::draw(Ui& ui, Scene& scene) {
    MobileControls* mc = onScreen(scene);
    if (!mc || fade_.opacity() <= 0.f) return;
    const UiLayout& l = ui.layout();
    const float k = l.scale;
    Draw2D& d = ui.draw();
    const MobileControls::VirtualControls& v = mc->controls;
    const Engine& e = scene.engine();
    using Key = MobileControls::DriveKey;
    // Keyboard keys are not part of `v`, so they are asked for separately; a button lights up
    // whether touch, controller or key presses it.
    auto key = [&](Key k) { return MobileControls::keyHeld(e, k); };

    d.setOpacity(fade_.opacity());
    for (const DrivePart& part : placedLayout(ui, mc->controllerType)) {
        const PxRect r = l.px(part.rect);
        const Vec2 c = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        const float radius = std::min(r.w, r.h) * 0.5f;
        // A pressed button is drawn 4 units smaller on each side, in the highlight colour.
        auto button = [&](bool down, const char* label, Vec4 fill) {
            const PxRect b = down ? inset(r, 4.f * k) : r;
            d.box(b, BoxStyle{down ? kPressed : fill, 18.f * k, 3.f * k, down ? Vec4{1, 1, 1, 0.9f} : kEdge,
                              down ? -0.2f : 0.25f});
            ui.text(label, b, 30.f * k, TextStyle{0, kLabel, true, true});
        };
        switch (part.control) {
            case DriveControl::Left:
                button(v.left || key(Key::Left), "\xE2\x97\x80", kFill);  // ◀
                break;
            case DriveControl::Right:
                button(v.right || key(Key::Right), "\xE2\x96\xB6", kFill);  // ▶
                break;
            case DriveControl::Gas: button(v.accelerate || key(Key::Throttle), "GAS", kFill); break;
            case DriveControl::Brake: button(v.brake || key(Key::Brake), "BRAKE", kFill); break;
            case DriveControl::Nitro: {
                const bool down = v.nitro || key(Key::Nitro);
                d.circle(c, down ? radius - 4.f * k : radius, down ? kPressed : kNitroFill, 3.f * k,
                         down ? Vec4{1, 1, 1, 0.9f} : kEdge);
                ui.text("NITRO", r, 24.f * k, TextStyle{0, kLabel, true, true});
                break;
            }
            case DriveControl::TiltBar: {
                d.box(r, BoxStyle{kFill, r.h * 0.5f, 2.f * k, kEdge, 0.f});
                d.rect({c.x - 1.5f * k, r.y + 4.f * k, 3.f * k, r.h - 8.f * k}, {1, 1, 1, 0.5f});
                const float tilt = std::clamp(v.tilt, -1.f, 1.f);
                // The knob's travel stops short by half the bar's height, keeping it inside the
                // rounded ends. For the 320 by 40 bar that is 140 units each way, so a tilt of 0.5
                // sits 70 units right of the middle.
                const float x = c.x + tilt * (r.w * 0.5f - r.h * 0.5f);
                d.circle({x, c.y}, r.h * 0.5f - 3.f * k, kPressed, 2.f * k, {1, 1, 1, 0.9f});
                ui.text("TILT", {r.x, r.y - 30.f * k, r.w, 28.f * k}, 20.f * k, TextStyle{0, kLabel, true, true});
                break;
            }
            case DriveControl::Wheel: {
                const bool down = held(DriveControl::Wheel);
                const float rim = radius * 0.86f;
                d.circle(c, radius, {0.f, 0.f, 0.f, 0.22f}, 14.f * k, down ? Vec4{1.f, 0.7f, 0.3f, 0.8f} : kEdge);
                // The spokes (left, right, bottom) and the top mark turn with the wheel.
                const float a = std::clamp(v.wheelAngle, -kLock, kLock) / kDegrees;
                // A point at fraction `f` of the rim's radius, at an angle clockwise from the top.
                // Offset 0 is the top mark and a quarter turn is the right spoke; adding `a` turns
                // them all together.
                auto along = [&](float offset, float f) {
                    return Vec2{c.x + std::sin(a + offset) * rim * f, c.y - std::cos(a + offset) * rim * f};
                };
                const float pi = std::numbers::pi_v<float>;
                for (float offset : {-pi * 0.5f, pi * 0.5f, pi})
                    for (float f = 0.35f; f < 0.95f; f += 0.15f) d.circle(along(offset, f), 7.f * k, kEdge);
                d.circle(along(0.f, 1.f), 16.f * k, kPressed, 2.f * k, {1, 1, 1, 0.9f});
                d.circle(c, radius * 0.3f, kFill, 2.f * k, kEdge);
                // Rounded to the nearest degree, where a plain cast would show 89.6 as 89.
                const int degrees = static_cast<int>(std::lround(v.wheelAngle));
                ui.text(std::to_string(degrees) + "\xC2\xB0", {c.x - radius, c.y - 16.f * k, 2 * radius, 32.f * k},
                        22.f * k, TextStyle{0, kLabel, true, true});
                break;
            }
            case DriveControl::Stick: {
                const bool down = held(DriveControl::Stick);
                d.circle(c, radius, {0.f, 0.f, 0.f, 0.25f}, 3.f * k, kEdge);
                ui.text("GAS", {c.x - radius, r.y + 8.f * k, 2 * radius, 28.f * k}, 18.f * k,
                        TextStyle{0, {1, 1, 1, 0.6f}, true, true});
                ui.text("BRAKE", {c.x - radius, r.y + r.h - 36.f * k, 2 * radius, 28.f * k}, 18.f * k,
                        TextStyle{0, {1, 1, 1, 0.6f}, true, true});
                Vec2 j = v.joystick;
                // Touch and controller are summed axis by axis, so (1, 1) is possible; it is drawn
                // at about (0.71, 0.71) to keep the knob within the base.
                if (glm::length(j) > 1.f) j = glm::normalize(j);
                // Travel of 0.6 plus the knob's own 0.4 makes one radius: at full deflection the
                // knob just reaches the base's edge.
                const float travel = radius * 0.6f;
                // The joystick's y points up and the screen's down, hence the minus.
                d.circle({c.x + j.x * travel, c.y - j.y * travel}, radius * 0.4f, down ? kPressed : Vec4{1, 1, 1, 0.4f},
                         3.f * k, {1, 1, 1, 0.85f});
                break;
            }
        }
    }
    d.setOpacity(1.f);  // what is drawn after the pads is not faded with them
}

}  // namespace dl::fe
