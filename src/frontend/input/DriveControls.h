#pragma once
// The race's driving controls on screen and on game controllers. Touches
// and the mouse hold the buttons, wheel or joystick of the current scheme
// (MobileControls::controllerType); the tilt is the device's own
// accelerometer when it has one (see Tilt.h), else a game controller's,
// else the mouse's horizontal position; game controllers drive in every
// scheme. Once a frame the combined state goes into the scene's
// MobileControls::controls, which steer the player's vehicle.
//
// Geometry is in 1280x720 reference-canvas units, kept on the window's
// bottom edge (the steering at the left, the pedals at the right) however
// wide or tall it is; the mappings are pure functions so they can be
// checked without a window.

#include <cstdint>
#include <map>
#include <vector>

#include "frontend/input/PadFade.h"
#include "frontend/input/Tilt.h"
#include "frontend/ui/Ui.h"
#include "platform/vehicles/MobileControls.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace dl::fe {

enum class DriveControl { Left, Right, Gas, Brake, Nitro, Wheel, Stick, TiltBar };

struct DrivePart {
    DriveControl control;
    UiRect rect;  // reference canvas; the wheel and the joystick are the square round their circle
};

// What the scheme shows, in drawing order. Everything sits in the bottom
// half of the canvas, clear of the race HUD along the top.
std::vector<DrivePart> driveLayout(int scheme);
// The same where the window has them, in its canvas units: on the bottom
// edge, the steering at the left, the pedals and nitro at the right.
std::vector<DrivePart> placedLayout(const Ui& ui, int scheme);
// The tilt indicator only shows; every other part takes the pointer.
inline bool touchable(DriveControl c) { return c != DriveControl::TiltBar; }
Vec2 centreOf(const UiRect& r);

// The mouse's x across a window `width` wide as tilt: -1 at the left edge,
// 1 at the right, 0 in a small dead zone round the middle.
float mouseTilt(float x, float width);
// The joystick's vector for a pointer at `p` over a base at `centre`:
// x right, y up (throttle), at most unit length.
Vec2 joystickVector(Vec2 centre, float radius, Vec2 p);
// The wheel's angle after the pointer dragged from `from` to `to` round
// `centre` (screen coordinates, y down): clockwise turns right, by the
// angle swept, held within ±MobileControls::kWheelLock. A point on the
// centre itself has no direction and leaves the angle as it is.
float wheelAfterDrag(float angle, Vec2 centre, Vec2 from, Vec2 to);
// A released wheel turning back towards straight ahead over `dt` seconds.
float wheelSpringBack(float angle, float dt);
// A controller axis (-32768..32767) as -1..1 with a dead zone at rest.
float padAxis(std::int16_t raw);

// What the game controllers hold, combined over all of them.
struct PadInput {
    float steer = 0.f;     // -1 left .. 1 right (left stick, d-pad)
    float throttle = 0.f;  // right trigger
    float brake = 0.f;     // left trigger
    bool nitro = false, handbrake = false;
    bool dpad = false;     // the steering is the d-pad's, on or off
};
// Adds the controllers' input to `v` in the fields `scheme` reads.
void addPad(MobileControls::VirtualControls& v, int scheme, const PadInput& pad);

class DriveControls {
public:
    DriveControls() = default;
    ~DriveControls();
    DriveControls(const DriveControls&) = delete;
    DriveControls& operator=(const DriveControls&) = delete;

    // Starts SDL's game controller support; attached controllers then
    // arrive as device-added events. False (logged) when SDL cannot. Opens
    // the device's own accelerometer too, when it has one.
    bool init();

    // The race's MobileControls while the controls are on screen: on an
    // active object, and the player's vehicle is driven by the player
    // rather than its autopilot. Null otherwise.
    static MobileControls* onScreen(Scene& scene);

    void draw(Ui& ui, Scene& scene);

    // Pointers in window pixels; `pointer` is an SDL finger id, -1 for the
    // mouse. Down returns true when a control took the pointer.
    bool pointerDown(Ui& ui, Scene& scene, Vec2 px, std::int64_t pointer);
    void pointerMove(Ui& ui, Scene& scene, Vec2 px, std::int64_t pointer);
    void pointerUp(Ui& ui, Scene& scene, Vec2 px, std::int64_t pointer);
    // The mouse's position in a window of that size: the tilt scheme's tilt
    // unless an accelerometer gives one.
    void mouseAt(Vec2 px, PixelSize window);

    // Controller events (devices coming and going, axes, buttons, sensors)
    // and the device's accelerometer readings.
    void handleEvent(const SDL_Event& e);
    PadInput pad() const;

    // Once a frame before the engine's frame: writes the combined state
    // into the scene's MobileControls::controls, and fades the pads while
    // keys or a controller drive.
    void update(Scene& scene);
    // How much of the pads shows, 0 to 1 (a press anywhere brings them back).
    float padOpacity() const { return fade_.opacity(); }

private:
    struct Hold {
        DriveControl control;
        Vec2 at;  // canvas units
    };
    struct Pad {
        _SDL_GameController* device = nullptr;  // null when known only from its events
        float leftX = 0.f, triggerL = 0.f, triggerR = 0.f;
        bool a = false, b = false, shoulderR = false, dpadL = false, dpadR = false;
        bool hasAccel = false;
        float tilt = 0.f;
    };
    static Vec2 toCanvas(const Ui& ui, Vec2 px);
    bool held(DriveControl c) const;
    void openPad(int deviceIndex);
    void closePad(std::int32_t instance);
    void dropMissingHolds(int scheme);
    void openAccelerometer();
    void deviceReading(const SDL_Event& e);
    bool keysOrPadDrive(const Engine& engine) const;

    std::map<std::int64_t, Hold> holds_;
    std::map<std::int32_t, Pad> pads_;
    float wheel_ = 0.f;     // the touch wheel's angle
    Vec2 stick_{0.f};       // the touch joystick
    float mouseTilt_ = 0.f;
    PadFade fade_;
    PhoneTilt phone_;                // the device's accelerometer
    _SDL_Sensor* accel_ = nullptr;   // open while the controls live
    bool sdlInit_ = false, sensorInit_ = false;
};

}  // namespace dl::fe
