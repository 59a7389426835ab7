// The driving controls: the pure mappings (mouse and accelerometer tilt,
// joystick, wheel drag and spring), where each scheme's parts sit, and on a
// small race scene that touches, the mouse and game controllers reach the
// player's vehicle through MobileControls, but not while the autopilot drives.

#include "frontend/input/DriveControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "Fixture.h"
#include "frontend/gl/Gl.h"
#include "frontend/gl/Window.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {
namespace {

constexpr float kLock = MobileControls::kWheelLock;

// A point at `degrees` clockwise from twelve o'clock round `c` (y down).
Vec2 onCircle(Vec2 c, float radius, float degrees) {
    const float a = degrees * 3.14159265f / 180.f;
    return {c.x + std::sin(a) * radius, c.y - std::cos(a) * radius};
}

// Drags the wheel from `fromDeg` to `toDeg` in 5 degree steps.
float drag(float angle, float fromDeg, float toDeg) {
    const Vec2 c{200.f, 500.f};
    const float step = toDeg > fromDeg ? 5.f : -5.f;
    for (float d = fromDeg; std::abs(d - toDeg) > 0.01f; d += step)
        angle = wheelAfterDrag(angle, c, onCircle(c, 100.f, d), onCircle(c, 100.f, d + step));
    return angle;
}

TEST(DriveMappingTest, MouseTiltFromEdgeToEdgeWithADeadZone) {
    struct Case {
        float x, width, tilt;
    };
    const Case cases[] = {
        {0.f, 1000.f, -1.f},    {1000.f, 1000.f, 1.f},   {500.f, 1000.f, 0.f},
        {530.f, 1000.f, 0.f},   {470.f, 1000.f, 0.f},    // inside the dead zone
        {750.f, 1000.f, (0.5f - 0.08f) / 0.92f},          // half way out, past the dead zone
        {-50.f, 1000.f, -1.f},  {1200.f, 1000.f, 1.f},   // outside the window
        {300.f, 0.f, 0.f},                                // no window yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " of " << c.width);
        EXPECT_NEAR(mouseTilt(c.x, c.width), c.tilt, 1e-4f);
    }
    // Just past the dead zone the tilt starts from zero, not with a jump.
    EXPECT_LT(mouseTilt(541.f, 1000.f), 0.01f);
    EXPECT_GT(mouseTilt(541.f, 1000.f), 0.f);
}

TEST(DriveMappingTest, AccelerometerRollSteersFromTheDeadZoneToFullLock) {
    const float g = SDL_STANDARD_GRAVITY;
    auto rolled = [g](float degrees) {  // rolled right by `degrees`, held level front to back
        const float a = degrees * 3.14159265f / 180.f;
        return Vec3{-g * std::sin(a), g * std::cos(a), 0.f};
    };
    struct Case {
        const char* name;
        Vec3 accel;
        float tilt;
    };
    const Case cases[] = {
        {"level", {0.f, g, 0.f}, 0.f},
        {"a little off level", rolled(2.f), 0.f},
        {"half way", rolled(19.f), 0.5f},
        {"full lock right", rolled(kTiltLockDegrees), 1.f},
        {"past lock", rolled(80.f), 1.f},
        {"left", rolled(-19.f), -0.5f},
        {"level, tipped towards the player", {0.f, g * 0.7f, g * 0.7f}, 0.f},
        {"no reading", {0.f, 0.f, 0.f}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(accelerometerTilt(c.accel), c.tilt, 1e-3f);
    }
}

TEST(DriveMappingTest, JoystickIsUpForThrottleAndClampedToTheUnitCircle) {
    const Vec2 c{100.f, 100.f};
    struct Case {
        Vec2 p, v;
    };
    const Case cases[] = {
        {{100.f, 100.f}, {0.f, 0.f}},      {{100.f, 50.f}, {0.f, 0.5f}},  // up is throttle
        {{100.f, 150.f}, {0.f, -0.5f}},    {{130.f, 100.f}, {0.3f, 0.f}},
        {{400.f, 100.f}, {1.f, 0.f}},      // far right: clamped
        {{400.f, -200.f}, {0.70711f, 0.70711f}},  // far diagonal: on the circle, same direction
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "at " << k.p.x << "," << k.p.y);
        const Vec2 v = joystickVector(c, 100.f, k.p);
        EXPECT_NEAR(v.x, k.v.x, 1e-4f);
        EXPECT_NEAR(v.y, k.v.y, 1e-4f);
        EXPECT_LE(glm::length(v), 1.f + 1e-5f);
    }
}

TEST(DriveMappingTest, WheelAccumulatesTheDragAroundTheCentreWithinTheLock) {
    struct Case {
        const char* name;
        float start, from, to, angle;
    };
    const Case cases[] = {
        {"clockwise is right", 0.f, 0.f, 45.f, 45.f},
        {"anticlockwise is left", 0.f, 0.f, -60.f, -60.f},
        {"from any point on the rim", 0.f, 120.f, 150.f, 30.f},
        {"across nine o'clock", 0.f, 250.f, 280.f, 30.f},
        {"adds to a turned wheel", 40.f, 300.f, 330.f, 70.f},
        {"held at full lock", 0.f, 0.f, 180.f, kLock},
        {"held at full left lock", 0.f, 0.f, -270.f, -kLock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(drag(c.start, c.from, c.to), c.angle, 0.01f);
    }
    // Turning back from past the lock turns the wheel back at once.
    EXPECT_NEAR(drag(drag(0.f, 0.f, 180.f), 180.f, 150.f), kLock - 30.f, 0.01f);
    // Only the angle swept counts, not how far from the centre.
    const Vec2 c{0.f, 0.f};
    EXPECT_NEAR(wheelAfterDrag(0.f, c, {0.f, -10.f}, {300.f, 0.f}), 90.f, 0.01f);
    EXPECT_FLOAT_EQ(wheelAfterDrag(20.f, c, c, {50.f, 0.f}), 20.f);
}

TEST(DriveMappingTest, ReleasedWheelSpringsBackWithoutOvershoot) {
    EXPECT_FLOAT_EQ(wheelSpringBack(0.f, 0.1f), 0.f);
    EXPECT_FLOAT_EQ(wheelSpringBack(1.f, 0.1f), 0.f);
    EXPECT_FLOAT_EQ(wheelSpringBack(-1.f, 0.1f), 0.f);
    EXPECT_FLOAT_EQ(wheelSpringBack(45.f, 0.f), 45.f);
    float a = kLock;
    int frames = 0;
    for (float last = a; a != 0.f && frames < 600; ++frames, last = a) {
        a = wheelSpringBack(a, 1.f / 60.f);
        ASSERT_LT(a, last);
        ASSERT_GE(a, 0.f);
    }
    EXPECT_GT(frames, 3);  // smooth, not a snap
    EXPECT_LT(frames, 60);  // and back within a second
}

TEST(DriveMappingTest, ControllerAxesHaveADeadZoneAndFullTravel) {
    EXPECT_FLOAT_EQ(padAxis(0), 0.f);
    EXPECT_FLOAT_EQ(padAxis(3000), 0.f);   // a worn stick at rest
    EXPECT_FLOAT_EQ(padAxis(-3000), 0.f);
    EXPECT_FLOAT_EQ(padAxis(32767), 1.f);
    EXPECT_FLOAT_EQ(padAxis(-32768), -1.f);
    EXPECT_GT(padAxis(16000), 0.3f);
    EXPECT_LT(padAxis(16000), 0.5f);
}

TEST(DriveMappingTest, ControllerFeedsTheFieldsEachSchemeReads) {
    using V = MobileControls::VirtualControls;
    struct Case {
        const char* name;
        int scheme;
        PadInput pad;
        V start;
        std::function<void(const V&)> check;
    };
    const Case cases[] = {
        {"buttons: d-pad right presses right, trigger gas", 0, {1.f, 0.9f, 0.f, false, false, true}, {},
         [](const V& v) {
             EXPECT_TRUE(v.right);
             EXPECT_FALSE(v.left);
             EXPECT_FLOAT_EQ(v.stick, 0.f);
             EXPECT_TRUE(v.accelerate);
             EXPECT_FALSE(v.brake);
         }},
        {"buttons: the stick steers directly, pressing no button", 0, {0.8f, 0.f, 0.f, false, false}, {},
         [](const V& v) {
             EXPECT_FLOAT_EQ(v.stick, 0.8f);
             EXPECT_FALSE(v.left || v.right);
         }},
        {"buttons: a light touch presses nothing", 0, {-0.1f, 0.1f, 0.1f, false, false}, {},
         [](const V& v) { EXPECT_FALSE(v.left || v.right || v.accelerate || v.brake); }},
        {"tilt: stick adds to the tilt", 1, {-0.5f, 0.f, 1.f, false, true}, V{.tilt = 0.2f},
         [](const V& v) {
             EXPECT_NEAR(v.tilt, -0.3f, 1e-5f);
             EXPECT_TRUE(v.brake);
             EXPECT_TRUE(v.handbrake);
         }},
        {"wheel: stick turns the wheel, within the lock", 2, {0.75f, 0.f, 0.f, true, false}, V{.wheelAngle = 60.f},
         [](const V& v) {
             EXPECT_FLOAT_EQ(v.wheelAngle, kLock);
             EXPECT_TRUE(v.nitro);
         }},
        {"joystick: triggers are its y, analog", 3, {-0.4f, 0.8f, 0.3f, false, false}, {},
         [](const V& v) {
             EXPECT_NEAR(v.joystick.x, -0.4f, 1e-5f);
             EXPECT_NEAR(v.joystick.y, 0.5f, 1e-5f);
             EXPECT_FALSE(v.accelerate);
         }},
        {"touches stay held", 0, {}, V{.accelerate = true, .left = true, .nitro = true},
         [](const V& v) { EXPECT_TRUE(v.accelerate && v.left && v.nitro); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V v = c.start;
        addPad(v, c.scheme, c.pad);
        c.check(v);
    }
}

TEST(DriveMappingTest, EachSchemeShowsItsPartsOnTheLowerCanvasWithoutOverlap) {
    using C = DriveControl;
    const std::set<C> expected[] = {
        {C::Left, C::Right, C::Gas, C::Brake, C::Nitro},
        {C::TiltBar, C::Gas, C::Brake, C::Nitro},
        {C::Wheel, C::Gas, C::Brake, C::Nitro},
        {C::Stick, C::Nitro},
    };
    for (int scheme = 0; scheme < MobileControls::kControllerTypes; ++scheme) {
        SCOPED_TRACE(testing::Message() << "scheme " << scheme);
        const auto parts = driveLayout(scheme);
        std::set<C> seen;
        for (const DrivePart& p : parts) {
            seen.insert(p.control);
            EXPECT_GE(p.rect.x, 0.f);
            EXPECT_LE(p.rect.x + p.rect.w, 1280.f);
            EXPECT_GE(p.rect.y, 360.f);  // the HUD has the top half
            EXPECT_LE(p.rect.y + p.rect.h, 720.f);
            EXPECT_GE(std::min(p.rect.w, p.rect.h), 100.f * (touchable(p.control) ? 1.f : 0.f));  // thumb sized
        }
        EXPECT_EQ(seen, expected[scheme]);
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const UiRect &a = parts[i].rect, &b = parts[j].rect;
                const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << "parts " << i << " and " << j;
            }
    }
}

// --- on a race scene ---

struct DriveBench : test::Bench {
    VehicleController* vc = nullptr;
    MobileControls* mc = nullptr;
    AiDriver* autopilot = nullptr;
    Ui ui;  // never initialised: its layout is the reference canvas at 1280x720, no drawing
    DriveControls drive;

    explicit DriveBench(int scheme) {
        load("Race", [&](Scene& s) {
            GameObject* player = s.createObject("PlayerQuad");
            player->setTag("Player");
            vc = player->addComponent<VehicleController>();
            autopilot = player->addComponent<AiDriver>();
            autopilot->setEnabled(false);
            mc = s.createObject("mobileButtons")->addComponent<MobileControls>();
        });
        mc->setControllerType(scheme);
    }
    Scene& scene() { return *engine->scene(); }
    static Vec2 centre(int scheme, DriveControl c) {
        for (const DrivePart& p : driveLayout(scheme))
            if (p.control == c) return centreOf(p.rect);
        ADD_FAILURE() << "no such part";
        return {};
    }
    bool down(Vec2 p, std::int64_t id) { return drive.pointerDown(ui, scene(), p, id); }
    void move(Vec2 p, std::int64_t id) { drive.pointerMove(ui, scene(), p, id); }
    void up(Vec2 p, std::int64_t id) { drive.pointerUp(ui, scene(), p, id); }
    void step(int n = 1, float dt = 1.f / 60.f) {
        for (int k = 0; k < n; ++k) {
            drive.update(scene());
            frames(1, dt);
        }
    }
    // Long enough for on/off steering to ramp all the way.
    void settle() { step(20); }
    void send(SDL_Event e) { drive.handleEvent(e); }
};

SDL_Event axis(std::uint8_t which, std::int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
}
SDL_Event button(std::uint8_t which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 7;
    e.cbutton.button = which;
    return e;
}

TEST(DriveControlsTest, FingersAndTheMouseHoldButtonsUntilReleased) {
    DriveBench b(0);
    const Vec2 gas = DriveBench::centre(0, DriveControl::Gas), left = DriveBench::centre(0, DriveControl::Left);
    EXPECT_FALSE(b.down({640.f, 200.f}, 1));  // open road: for the UI
    ASSERT_TRUE(b.down(gas, 1));
    ASSERT_TRUE(b.down(left, -1));
    b.settle();
    EXPECT_TRUE(b.mc->controls.accelerate);
    EXPECT_TRUE(b.mc->controls.left);
    EXPECT_FLOAT_EQ(b.vc->throttleInput, 1.f);
    EXPECT_FLOAT_EQ(b.vc->steerInput, -1.f);

    b.up(left, -1);  // the other finger keeps the gas down
    b.settle();
    EXPECT_TRUE(b.mc->controls.accelerate);
    EXPECT_FALSE(b.mc->controls.left);
    EXPECT_FLOAT_EQ(b.vc->steerInput, 0.f);

    b.up(gas, 1);
    b.step();
    EXPECT_FALSE(b.mc->controls.accelerate);
    EXPECT_FLOAT_EQ(b.vc->throttleInput, 0.f);
}

TEST(DriveControlsTest, AThumbSlidesBetweenButtonsAndHoldsWhenItSlipsOff) {
    DriveBench b(0);
    ASSERT_TRUE(b.down(DriveBench::centre(0, DriveControl::Left), 3));
    b.move(DriveBench::centre(0, DriveControl::Right), 3);
    b.step();
    EXPECT_TRUE(b.mc->controls.right);
    EXPECT_FALSE(b.mc->controls.left);
    b.move({640.f, 300.f}, 3);  // off every button
    b.step();
    EXPECT_TRUE(b.mc->controls.right);
    b.move({640.f, 300.f}, 99);  // a pointer that holds nothing changes nothing
    b.up({640.f, 300.f}, 99);
    b.step();
    EXPECT_TRUE(b.mc->controls.right);
}

TEST(DriveControlsTest, DraggingTheWheelSteersAndItSpringsBackWhenLetGo) {
    DriveBench b(2);
    const Vec2 c = DriveBench::centre(2, DriveControl::Wheel);
    ASSERT_TRUE(b.down(onCircle(c, 100.f, 0.f), 2));
    for (float d = 5.f; d <= 45.f; d += 5.f) b.move(onCircle(c, 100.f, d), 2);
    b.move(c, 2);  // through the hub: no sudden turn
    b.move(onCircle(c, 100.f, 45.f), 2);
    b.step();
    EXPECT_NEAR(b.mc->controls.wheelAngle, 45.f, 0.01f);
    EXPECT_NEAR(b.vc->steerInput, 0.5f, 1e-4f);

    b.step();  // held still: stays
    EXPECT_NEAR(b.mc->controls.wheelAngle, 45.f, 0.01f);

    b.up(onCircle(c, 100.f, 45.f), 2);
    float last = 45.f;
    int frames = 0;
    while (b.mc->controls.wheelAngle > 0.f && frames < 120) {
        b.step();
        EXPECT_LE(b.mc->controls.wheelAngle, last);
        last = b.mc->controls.wheelAngle;
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_FLOAT_EQ(b.mc->controls.wheelAngle, 0.f);
    b.step();
    EXPECT_FLOAT_EQ(b.vc->steerInput, 0.f);
}

TEST(DriveControlsTest, JoystickDrivesWhileHeldAndCentresWhenLetGo) {
    DriveBench b(3);
    const Vec2 c = DriveBench::centre(3, DriveControl::Stick);
    ASSERT_TRUE(b.down(c, 4));
    b.move({c.x + 60.f, c.y - 1000.f}, 4);  // far up and a little right
    b.step();
    EXPECT_NEAR(glm::length(b.mc->controls.joystick), 1.f, 1e-4f);
    EXPECT_GT(b.vc->throttleInput, 0.99f);
    EXPECT_GT(b.vc->steerInput, 0.f);
    EXPECT_FALSE(b.down(DriveBench::centre(0, DriveControl::Brake), 5));  // no brake button in this scheme
    b.up(c, 4);
    b.step();
    EXPECT_EQ(b.mc->controls.joystick, Vec2(0.f));
    EXPECT_FLOAT_EQ(b.vc->throttleInput, 0.f);
}

TEST(DriveControlsTest, NothingIsShownOrTakenWhileTheAutopilotDrives) {
    DriveBench b(0);
    const Vec2 gas = DriveBench::centre(0, DriveControl::Gas);
    ASSERT_TRUE(b.down(gas, 1));
    b.autopilot->setEnabled(true);
    EXPECT_EQ(DriveControls::onScreen(b.scene()), nullptr);
    EXPECT_FALSE(b.down(DriveBench::centre(0, DriveControl::Brake), 2));
    b.step();
    EXPECT_FALSE(b.mc->controls.accelerate);  // the held finger was let go too
    b.autopilot->setEnabled(false);
    EXPECT_EQ(DriveControls::onScreen(b.scene()), b.mc);
    b.step();
    EXPECT_FALSE(b.mc->controls.accelerate);  // stays let go until pressed again

    b.scene().findWithTag("Player")->setActive(false);  // no player: nothing to drive
    EXPECT_EQ(DriveControls::onScreen(b.scene()), nullptr);
    EXPECT_FALSE(b.down(gas, 3));
}

TEST(DriveControlsTest, ChangingSchemeLetsGoOfPartsItDoesNotHave) {
    DriveBench b(0);
    ASSERT_TRUE(b.down(DriveBench::centre(0, DriveControl::Left), 1));
    ASSERT_TRUE(b.down(DriveBench::centre(0, DriveControl::Gas), 2));
    b.mc->setControllerType(2);
    b.step();
    EXPECT_FALSE(b.mc->controls.left);
    EXPECT_TRUE(b.mc->controls.accelerate);  // the wheel scheme has a gas button there too
}

TEST(DriveControlsTest, MouseTiltsUntilAControllerAccelerometerReports) {
    DriveBench b(1);
    b.drive.mouseAt({1280.f, 300.f}, {1280, 720});
    b.step();
    EXPECT_FLOAT_EQ(b.mc->controls.tilt, 1.f);
    EXPECT_FLOAT_EQ(b.vc->steerInput, 1.f);

    // Holding gas with the mouse does not steer by the trip to the button.
    b.drive.mouseAt({640.f, 300.f}, {1280, 720});
    ASSERT_TRUE(b.down(DriveBench::centre(1, DriveControl::Gas), -1));
    b.drive.mouseAt(DriveBench::centre(1, DriveControl::Gas), {1280, 720});
    b.step();
    EXPECT_FLOAT_EQ(b.mc->controls.tilt, 0.f);
    b.up({}, -1);

    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.which = 7;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    const float g = SDL_STANDARD_GRAVITY, a = 20.f * 3.14159265f / 180.f;
    e.csensor.data[0] = g * std::sin(a);  // rolled left
    e.csensor.data[1] = g * std::cos(a);
    b.send(e);
    b.drive.mouseAt({1280.f, 300.f}, {1280, 720});
    b.step();
    EXPECT_LT(b.mc->controls.tilt, -0.4f);
    EXPECT_LT(b.vc->steerInput, -0.4f);

    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 7;
    b.send(gone);
    b.step();
    EXPECT_FLOAT_EQ(b.mc->controls.tilt, 1.f);  // back to the mouse
}

TEST(DriveControlsTest, AControllerDrivesTheVehicleAndLetsGoWhenUnplugged) {
    {
        DriveControls withSdl;
        EXPECT_TRUE(withSdl.init());  // with no controller attached too
        EXPECT_TRUE(withSdl.init());
    }
    for (int scheme = 0; scheme < MobileControls::kControllerTypes; ++scheme) {
        SCOPED_TRACE(testing::Message() << "scheme " << scheme);
        DriveBench b(scheme);
        b.send(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
        b.send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
        b.send(button(SDL_CONTROLLER_BUTTON_A, true));
        b.send(button(SDL_CONTROLLER_BUTTON_B, true));
        b.settle();
        EXPECT_FLOAT_EQ(b.vc->steerInput, 1.f);  // full right on the stick
        EXPECT_FLOAT_EQ(b.vc->throttleInput, 1.f);
        EXPECT_FLOAT_EQ(b.vc->boostInput, 2.f);
        EXPECT_FLOAT_EQ(b.vc->handbrakeInput, 1.f);

        b.send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
        b.send(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
        b.send(button(SDL_CONTROLLER_BUTTON_A, false));
        b.send(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
        b.step();
        EXPECT_FLOAT_EQ(b.vc->throttleInput, 1.f);  // off the trigger, but held nitro opens the throttle
        EXPECT_FLOAT_EQ(b.vc->brakeInput, 1.f);
        EXPECT_FLOAT_EQ(b.vc->boostInput, 2.f);  // the shoulder is nitro too
        b.send(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false));
        b.step();
        EXPECT_FLOAT_EQ(b.vc->throttleInput, 0.f);

        SDL_Event gone{};
        gone.type = SDL_CONTROLLERDEVICEREMOVED;
        gone.cdevice.which = 7;
        b.send(gone);
        for (int i = 0; i < 30; ++i) b.step();  // the wheel has sprung back
        EXPECT_FLOAT_EQ(b.vc->steerInput, 0.f);
        EXPECT_FLOAT_EQ(b.vc->brakeInput, 0.f);
        EXPECT_FLOAT_EQ(b.vc->boostInput, 1.f);
        EXPECT_FLOAT_EQ(b.vc->handbrakeInput, 0.f);
    }
}

// The fade alone, stepped with explicit frame times: gone after its 0.6 s
// while keys drive, straight back at a touch, and a bad frame time (a
// stall's negative or not-a-number step) moves nothing.
TEST(PadFadeTest, KeysFadeThePadsOutAndATouchBringsThemBack) {
    struct Step {
        const char* what;
        bool keys, touch;
        float dt;
        float opacity;
    };
    const Step steps[] = {
        {"untouched, no keys", false, false, 0.5f, 1.f},
        {"keys, a sixth of a second", true, false, 0.1f, 1.f - 0.1f / 0.6f},
        {"keys, half a second in all", true, false, 0.2f, 1.f - 0.3f / 0.6f},
        {"a negative frame time", true, false, -0.2f, 1.f - 0.3f / 0.6f},
        {"a frame time of not-a-number", true, false, std::nanf(""), 1.f - 0.3f / 0.6f},
        {"keys let go: still fading", false, false, 0.2f, 1.f - 0.5f / 0.6f},
        {"long past the fade", false, false, 1.f, 0.f},
        {"a touch", false, true, 0.f, 1.f},
        {"a touch holds them while nothing else drives", false, false, 2.f, 1.f},
    };
    PadFade fade;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.keys) fade.keysDrive();
        if (s.touch) fade.touched();
        fade.step(s.dt);
        EXPECT_NEAR(fade.opacity(), s.opacity, 1e-5f);
    }
}

// In a race: a held arrow key or a controller's trigger fades the pads of
// every scheme; a press anywhere on the race screen brings them back, and
// a press on a faded pad still drives.
TEST(DriveControlsTest, PadsFadeWhileKeysOrAControllerDriveAndReturnAtATouch) {
    const Vec2 road{640.f, 200.f};
    for (int scheme = 0; scheme < MobileControls::kControllerTypes; ++scheme) {
        SCOPED_TRACE(testing::Message() << "scheme " << scheme);
        DriveBench b(scheme);
        b.step(30, 0.05f);
        EXPECT_FLOAT_EQ(b.drive.padOpacity(), 1.f);
        b.engine->setKey(keycode::UpArrow, true);
        b.step(7, 0.05f);  // 0.3 s of keys: a key counts from the frame after it went down
        EXPECT_NEAR(b.drive.padOpacity(), 0.5f, 0.01f);
        b.step(10, 0.05f);
        EXPECT_FLOAT_EQ(b.drive.padOpacity(), 0.f);
        b.engine->setKey(keycode::UpArrow, false);
        b.step(10, 0.05f);
        EXPECT_FLOAT_EQ(b.drive.padOpacity(), 0.f) << "they stay away without a touch";
        EXPECT_FALSE(b.down(road, 1));
        EXPECT_FLOAT_EQ(b.drive.padOpacity(), 1.f);
        b.up(road, 1);

        b.send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
        b.step(20, 0.05f);
        EXPECT_FLOAT_EQ(b.drive.padOpacity(), 0.f) << "a controller's throttle";
        b.send(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    }
    DriveBench b(0);
    b.engine->setKey('a', true);
    b.step(20, 0.05f);
    b.engine->setKey('a', false);
    b.step();
    ASSERT_FLOAT_EQ(b.drive.padOpacity(), 0.f);
    ASSERT_TRUE(b.down(DriveBench::centre(0, DriveControl::Gas), 2));
    b.step();
    EXPECT_TRUE(b.mc->controls.accelerate) << "the first touch drives as well";
    EXPECT_FLOAT_EQ(b.drive.padOpacity(), 1.f);
}

// Drawn for real into an offscreen window three quarters the size of the
// reference canvas, over grey: the parts land where the pointer finds them, pressed
// ones change colour, and nothing is drawn while the autopilot drives.
TEST(DriveControlsTest, DrawsTheSchemeWherePointersFindItAndNotUnderTheAutopilot) {
    std::string error;
    auto window = Window::open("drive controls", 960, 540, error);
    if (!window) GTEST_SKIP() << error;
    const PixelSize size = window->drawable();
    ASSERT_EQ(size.w, 960);
    DriveBench b(0);
    Ui& ui = b.ui;  // the one Ui of the test: the font library is shared by all of them
    if (!ui.init(error)) GTEST_SKIP() << error;
    auto frame = [&] {
        glViewport(0, 0, size.w, size.h);
        glClearColor(0.5f, 0.5f, 0.5f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.begin(size);
        b.drive.draw(ui, b.scene());
        ui.end();
    };
    auto pixel = [&](Vec2 canvas) {
        const PxRect r = ui.layout().toPx({canvas.x, canvas.y, 0.f, 0.f});
        std::uint8_t rgba[4] = {};
        glReadPixels(static_cast<int>(r.x), size.h - 1 - static_cast<int>(r.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Vec4{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    const Vec4 grey = [&] {
        b.autopilot->setEnabled(true);
        frame();
        b.autopilot->setEnabled(false);
        return pixel({640.f, 360.f});
    }();
    auto differs = [&](Vec4 c) { return glm::length(Vec3(c) - Vec3(grey)) > 12.f; };
    const Vec2 gasFill{1115.f + 14.f, 605.f};  // inside the gas button, clear of its label and border
    for (int scheme = 0; scheme < MobileControls::kControllerTypes; ++scheme) {
        SCOPED_TRACE(testing::Message() << "scheme " << scheme);
        b.mc->setControllerType(scheme);
        frame();
        for (const DrivePart& part : driveLayout(scheme)) {
            const Vec4 c = pixel(centreOf(part.rect) + Vec2{0.f, part.rect.h * 0.3f});
            EXPECT_TRUE(differs(c)) << "part " << static_cast<int>(part.control) << " not drawn";
        }
        EXPECT_FALSE(differs(pixel({640.f, 120.f})));  // the top stays clear for the HUD
    }

    b.mc->setControllerType(0);
    frame();
    const Vec4 up = pixel(gasFill);
    const PxRect gas = ui.layout().toPx({gasFill.x, gasFill.y, 0.f, 0.f});
    ASSERT_TRUE(b.drive.pointerDown(ui, b.scene(), {gas.x, gas.y}, 1));  // window pixels, scaled layout
    b.drive.update(b.scene());
    EXPECT_TRUE(b.mc->controls.accelerate);
    frame();
    const Vec4 down = pixel(gasFill);
    EXPECT_GT(down.r - down.b, up.r - up.b + 40.f);  // pressed glows orange

    b.autopilot->setEnabled(true);
    frame();
    EXPECT_FALSE(differs(pixel(gasFill)));
}

}  // namespace
}  // namespace dl::fe
