// Tilt steering from the phone's own accelerometer: the roll of the screen
// whichever way it is turned on the device, the zero taken at the angle the
// phone is held at when the bike is released, and on a real race, readings
// sent through SDL's event queue turning the player's bike.

#include "frontend/input/Tilt.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "Fixture.h"
#include "app/Game.h"
#include "data/Keys.h"
#include "frontend/input/DriveControls.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {
namespace {

constexpr float g = SDL_STANDARD_GRAVITY;

float radians(float degrees) { return degrees * 3.14159265f / 180.f; }

// What a phone held landscape with its right edge at the top reads, tipped
// back by `back` degrees (its screen towards the sky), then turned like a
// steering wheel by `turn` degrees (clockwise, to the right) round the level
// line from the player through the screen. The device's own axes: x to its
// right edge, y to its top edge, z out of the screen.
Vec3 landscape(float turn, float back = 0.f) {
    const float t = radians(turn), b = radians(back);
    // Up, in the screen's axes: leaning towards its left edge as the right one goes down.
    const Vec3 up{-std::sin(t), std::cos(t) * std::cos(b), std::cos(t) * std::sin(b)};
    return g * Vec3{up.y, -up.x, up.z};  // the screen's top is the device's right edge; its right, the device's bottom
}

TEST(TiltMathsTest, TheScreensRollIsReadWhicheverWayItIsTurnedOnTheDevice) {
    using T = ScreenTurn;
    const float c30 = g * std::cos(radians(30.f)), s30 = g * std::sin(radians(30.f));
    struct Case {
        const char* name;
        Vec3 device;
        ScreenTurn turn;
        float roll;
    };
    const Case cases[] = {
        {"portrait, upright", {0.f, g, 0.f}, T::Portrait, 0.f},
        {"portrait, turned right", {-s30, c30, 0.f}, T::Portrait, 30.f},
        {"landscape right side up, level", {g, 0.f, 0.f}, T::LandscapeRightSideUp, 0.f},
        // Turning right raises the screen's left edge, the device's top.
        {"landscape right side up, turned right", {c30, s30, 0.f}, T::LandscapeRightSideUp, 30.f},
        {"landscape right side up, turned left", {c30, -s30, 0.f}, T::LandscapeRightSideUp, -30.f},
        // The other way round the device's top is on the right, and goes down.
        {"landscape left side up, turned right", {-c30, -s30, 0.f}, T::LandscapeLeftSideUp, 30.f},
        {"portrait upside down, turned right", {s30, -c30, 0.f}, T::PortraitUpsideDown, 30.f},
        {"tipped back 40 degrees, level", landscape(0.f, 40.f), T::LandscapeRightSideUp, 0.f},
        {"tipped back 40 degrees, turned right", landscape(20.f, 40.f), T::LandscapeRightSideUp, 20.f},
        // Turned round the screen's own normal instead, the right edge goes down less.
        {"tipped back 40 degrees, turned right in its own plane",
         g * Vec3{std::cos(radians(20.f)) * std::cos(radians(40.f)), std::sin(radians(20.f)) * std::cos(radians(40.f)),
                  std::sin(radians(40.f))},
         T::LandscapeRightSideUp, std::asin(std::sin(radians(20.f)) * std::cos(radians(40.f))) * 180.f / 3.14159265f},
        {"flat on a table", {0.f, 0.f, g}, T::LandscapeRightSideUp, 0.f},
        {"falling: too weak to tell", {0.5f, 1.f, 0.f}, T::LandscapeRightSideUp, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(rollDegrees(screenAxes(c.device, c.turn)), c.roll, 0.01f);
    }
    EXPECT_NEAR(rollDegrees(screenAxes(landscape(25.f), T::LandscapeRightSideUp)), 25.f, 0.01f);  // the helper agrees
}

TEST(TiltMathsTest, DegreesPastTheZeroSteerFromTheDeadZoneToFullLock) {
    const struct {
        float degrees, steer;
    } cases[] = {
        {0.f, 0.f},   {kTiltDeadDegrees, 0.f}, {-2.f, 0.f},   {19.f, 0.5f},   {-19.f, -0.5f},
        {35.f, 1.f},  {80.f, 1.f},             {-90.f, -1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(tiltSteer(c.degrees), c.steer, 1e-4f);
    }
    EXPECT_GT(tiltSteer(kTiltDeadDegrees + 0.1f), 0.f);  // no jump at the edge of the dead zone
    EXPECT_LT(tiltSteer(kTiltDeadDegrees + 0.1f), 0.01f);
}

TEST(PhoneTiltTest, TheZeroIsTheAngleThePhoneIsHeldAtAfterRecalibrating) {
    const ScreenTurn turn = ScreenTurn::LandscapeRightSideUp;
    PhoneTilt t;
    EXPECT_FALSE(t.reporting());
    EXPECT_EQ(t.steer(), 0.f);

    // Held turned 30 degrees right, a little unsteadily: no steering at first,
    // and the zero is the mean of the first readings.
    const float held[] = {28.f, 32.f, 29.f, 31.f, 30.f};
    for (std::size_t i = 0; i < std::size(held); ++i) {
        EXPECT_EQ(t.steer(), 0.f) << "reading " << i;  // not yet calibrated
        t.reading(landscape(held[i]), turn);
    }
    ASSERT_TRUE(t.calibrated());
    EXPECT_NEAR(t.zeroDegrees(), 30.f, 0.01f);
    EXPECT_EQ(t.steer(), 0.f);
    t.reading(landscape(30.f + 19.f), turn);
    EXPECT_NEAR(t.steer(), 0.5f, 1e-3f);
    t.reading(landscape(30.f - 19.f), turn);  // still turned right, but less than at the start: left
    EXPECT_NEAR(t.steer(), -0.5f, 1e-3f);
    t.reading(landscape(-20.f), turn);
    EXPECT_EQ(t.steer(), -1.f);
    t.reading({0.1f, 0.f, 0.f}, turn);  // a weak reading changes nothing
    EXPECT_EQ(t.steer(), -1.f);
    EXPECT_NEAR(t.zeroDegrees(), 30.f, 0.01f);  // nor do later readings move the zero

    t.recalibrate();
    EXPECT_EQ(t.steer(), 0.f);
    t.reading({0.f, 0.f, 0.f}, turn);  // readings that say nothing do not count towards the zero
    for (int i = 0; i < kTiltZeroReadings; ++i) t.reading(landscape(-10.f, 50.f), turn);
    EXPECT_NEAR(t.zeroDegrees(), rollDegrees(screenAxes(landscape(-10.f, 50.f), turn)), 0.01f);
    EXPECT_EQ(t.steer(), 0.f);
    t.reading(landscape(30.f, 50.f), turn);
    EXPECT_GT(t.steer(), 0.5f);
}

// Readings go through SDL's queue, as the window's event loop takes them.
void sendReading(DriveControls& drive, Vec3 device) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = 3;
    e.sensor.data[0] = device.x;
    e.sensor.data[1] = device.y;
    e.sensor.data[2] = device.z;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event got;
    while (SDL_PollEvent(&got)) drive.handleEvent(got);
}

// A small race scene in the tilt scheme, the bike held at the start until
// `release`.
struct TiltBench : test::Bench {
    VehicleController* vc = nullptr;
    MobileControls* mc = nullptr;
    DriveControls drive;

    TiltBench() {
        load("Race", [&](Scene& s) {
            GameObject* player = s.createObject("PlayerQuad");
            player->setTag("Player");
            vc = player->addComponent<VehicleController>();
            vc->canControl = false;
            player->addComponent<AiDriver>()->setEnabled(false);
            mc = s.createObject("mobileButtons")->addComponent<MobileControls>();
        });
        mc->setControllerType(1);
        EXPECT_TRUE(drive.init());
    }
    // A frame with the phone held at `turn` degrees.
    void frame(float turn, int readings = 2) {
        for (int i = 0; i < readings; ++i) sendReading(drive, landscape(turn, 35.f));
        drive.update(*engine->scene());
        frames(1);
    }
};

TEST(PhoneTiltTest, ThePhoneSteersFromTheAngleItIsHeldAtWhenTheBikeIsReleased) {
    TiltBench b;
    b.drive.mouseAt({1280.f, 300.f}, {1280, 720});  // the mouse is over at the right: the phone comes first
    for (int i = 0; i < 30; ++i) b.frame(-15.f);  // held one way on the start line...
    EXPECT_EQ(b.mc->controls.tilt, 0.f);
    b.vc->canControl = true;
    for (int i = 0; i < 10; ++i) b.frame(30.f);  // ...and another when the race starts
    EXPECT_EQ(b.mc->controls.tilt, 0.f);
    EXPECT_EQ(b.vc->steerInput, 0.f);

    b.frame(30.f + kTiltLockDegrees);
    EXPECT_EQ(b.mc->controls.tilt, 1.f);
    EXPECT_EQ(b.vc->steerInput, 1.f);
    b.frame(20.f);
    EXPECT_LT(b.vc->steerInput, -0.1f);

    // Switched to another scheme and back mid-race: the zero is taken again.
    b.mc->setControllerType(2);
    b.frame(20.f);
    b.mc->setControllerType(1);
    for (int i = 0; i < 5; ++i) b.frame(0.f);
    EXPECT_EQ(b.vc->steerInput, 0.f);
    b.frame(-kTiltLockDegrees);
    EXPECT_EQ(b.vc->steerInput, -1.f);
}

TEST(PhoneTiltTest, TheBikeInARealRaceTurnsTheWayThePhoneIsTurned) {
    const auto dir = std::filesystem::temp_directory_path() / ("dustline-tilt-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameOptions options;
    options.dataDir = dir.string();
    auto engine = makeGame(options);
    ASSERT_TRUE(engine);
    engine->prefs().setInt(keys::LevelNumber, 1);
    engine->prefs().setInt(keys::gameplaystart, 1);  // the start lights, not the first race's instructions
    engine->prefs().setInt(keys::controlN, 1);       // tilt steering
    ASSERT_TRUE(engine->loadSceneNow("Race"));
    Scene& race = *engine->scene();
    GameObject* bike = race.findWithTag("Player");
    ASSERT_TRUE(bike);
    auto* vc = bike->getComponent<VehicleController>();
    ASSERT_TRUE(vc);
    DriveControls drive;
    ASSERT_TRUE(drive.init());
    ASSERT_TRUE(DriveControls::onScreen(race));

    engine->setKey(keycode::UpArrow, true);  // the gas held all the way
    auto run = [&](float turn, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            sendReading(drive, landscape(turn, 35.f));
            drive.update(race);
            engine->frame(1.f / 60.f);
        }
    };
    // The heading's change since `from`, in degrees: positive to the right.
    auto turned = [&](Vec3 from) {
        const Vec3 f = bike->transform().forward(), right = glm::cross(Vec3{0.f, 1.f, 0.f}, from);
        return std::atan2(glm::dot(f, right), glm::dot(f, from)) * 180.f / 3.14159265f;
    };
    auto flat = [&] {
        const Vec3 f = bike->transform().forward();
        return glm::normalize(Vec3{f.x, 0.f, f.z});
    };

    run(30.f, 4.5f);  // through the start lights, the phone held turned 30 degrees
    ASSERT_TRUE(vc->canControl);
    const Vec3 start = flat();
    run(30.f, 1.f);
    EXPECT_EQ(vc->steerInput, 0.f);
    EXPECT_NEAR(turned(start), 0.f, 3.f) << "held as at the start: straight ahead";
    EXPECT_GT(vc->speed(), 5.f);

    Vec3 before = flat();
    run(30.f + 25.f, 0.5f);
    EXPECT_GT(vc->steerInput, 0.6f);
    EXPECT_GT(turned(before), 10.f) << "turned further right: the bike turns right";

    before = flat();
    run(30.f - 25.f, 1.f);
    EXPECT_LT(vc->steerInput, -0.6f);
    EXPECT_LT(turned(before), -10.f) << "turned back past the start's angle: the bike turns left";
}

}  // namespace
}  // namespace dl::fe
