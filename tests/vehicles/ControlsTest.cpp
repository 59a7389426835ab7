// The player's controls and camera: keys and the virtual controls of each
// scheme reach the player's vehicle unless its autopilot drives; the camera
// follows while enabled and cycles its views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Fixture.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/MobileControls.h"
#include "platform/vehicles/VehicleCamera.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {
namespace {

struct ControlsBench : test::Bench {
    VehicleController* vc = nullptr;
    MobileControls* controls = nullptr;
    AiDriver* autopilot = nullptr;
    VehicleCamera* camera = nullptr;
    ControlsBench() {
        load("Race", [&](Scene& s) {
            GameObject* player = s.createObject("PlayerQuad");
            player->setTag("Player");
            vc = player->addComponent<VehicleController>();
            autopilot = player->addComponent<AiDriver>();
            autopilot->setEnabled(false);
            controls = s.createObject("mobileButtons")->addComponent<MobileControls>();
            camera = s.createObject("VehicleCamera")->addComponent<VehicleCamera>();
            camera->target = player;
        });
    }
};

TEST(ControlsTest, KeysAndTheSchemesVirtualControlsDriveThePlayer) {
    using Virtual = MobileControls::VirtualControls;
    struct Case {
        const char* name;
        int scheme;
        std::vector<int> keys;
        std::function<void(Virtual&)> touch;
        float throttle, brake, steer, handbrake, boost;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing held", 0, {}, [](Virtual&) {}, 0.f, 0.f, 0.f, 0.f, 1.f},
        {"arrows", 0, {keycode::UpArrow, keycode::LeftArrow}, [](Virtual&) {}, 1.f, 0.f, -1.f, 0.f, 1.f},
        {"wasd, space and shift (nitro opens the throttle)", 2, {'s', 'd', keycode::Space, keycode::RightShift}, [](Virtual&) {}, 1.f, 1.f, 1.f, 1.f, 2.f},
        {"touch buttons", 0, {}, [](Virtual& v) { v.accelerate = v.right = v.nitro = true; }, 1.f, 0.f, 1.f, 0.f, 2.f},
        {"tilt", 1, {}, [](Virtual& v) { v.tilt = -0.5f; v.brake = true; }, 0.f, 1.f, -0.5f, 0.f, 1.f},
        {"steering wheel", 2, {'w'}, [](Virtual& v) { v.wheelAngle = 45.f; }, 1.f, 0.f, 0.5f, 0.f, 1.f},
        {"joystick", 3, {}, [](Virtual& v) { v.joystick = {0.25f, -0.5f}; }, 0.f, 0.5f, 0.25f, 0.f, 1.f},
        {"keys and tilt add up", 1, {'a'}, [](Virtual& v) { v.tilt = 0.4f; }, 0.f, 0.f, -0.6f, 0.f, 1.f},
        {"a controller's stick with the buttons", 0, {}, [](Virtual& v) { v.stick = -0.3f; }, 0.f, 0.f, -0.3f, 0.f, 1.f},
        {"the stick is the buttons scheme's only", 2, {}, [](Virtual& v) { v.stick = -0.3f; }, 0.f, 0.f, 0.f, 0.f, 1.f},
        {"other schemes' inputs do nothing", 0, {}, [](Virtual& v) { v.tilt = 1.f; v.joystick = {1.f, 1.f}; }, 0.f, 0.f, 0.f, 0.f, 1.f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsBench bench;
        bench.controls->setControllerType(c.scheme);
        c.touch(bench.controls->controls);
        for (int k : c.keys) bench.engine->setKey(k, true);
        bench.frames(20);  // a third of a second: keys have ramped to full lock
        EXPECT_FLOAT_EQ(bench.vc->throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(bench.vc->brakeInput, c.brake);
        EXPECT_FLOAT_EQ(bench.vc->steerInput, c.steer);
        EXPECT_FLOAT_EQ(bench.vc->handbrakeInput, c.handbrake);
        EXPECT_FLOAT_EQ(bench.vc->boostInput, c.boost);
    }
}

// On/off steering ramps: about 0.2 s out to full lock, a little faster
// back; the wheel, the tilt and the joystick act at once.
TEST(ControlsTest, KeysRampTowardsFullLockAndBackWhileTheWheelIsDirect) {
    ControlsBench bench;
    auto steerAfter = [&](int frames) {
        bench.frames(frames);
        return bench.vc->steerInput;
    };
    bench.engine->setKey(keycode::RightArrow, true);
    EXPECT_NEAR(steerAfter(6), 0.5f, 0.1f);   // 0.1 s: half way
    EXPECT_FLOAT_EQ(steerAfter(7), 1.f);      // 0.22 s: full lock
    bench.engine->setKey(keycode::RightArrow, false);
    EXPECT_LT(steerAfter(6), 0.35f);          // back faster than out
    EXPECT_FLOAT_EQ(steerAfter(4), 0.f);
    bench.engine->setKey(keycode::LeftArrow, true);
    bench.frames(13);
    bench.engine->setKey(keycode::LeftArrow, false);
    bench.engine->setKey(keycode::RightArrow, true);
    EXPECT_GT(steerAfter(3), -0.7f);          // across the centre at the faster rate
    EXPECT_LT(bench.vc->steerInput, 0.f);

    ControlsBench wheel;
    wheel.controls->setControllerType(2);
    wheel.controls->controls.wheelAngle = -90.f;
    wheel.frames(1);
    EXPECT_FLOAT_EQ(wheel.vc->steerInput, -1.f);
}

TEST(ControlsTest, TheResetKeyAndButtonPutTheBikeBackOnceAPress) {
    ControlsBench bench;
    bench.frames(1);
    bench.engine->setKey('r', true);
    bench.frames(10);  // held: one reset, not one a frame
    EXPECT_EQ(bench.vc->resets, 1);
    bench.engine->setKey('r', false);
    bench.frames(1);
    bench.controls->ResetVehicle();
    EXPECT_EQ(bench.vc->resets, 2);
    bench.vc->canControl = false;  // held at the start: nothing to reset
    bench.controls->ResetVehicle();
    EXPECT_EQ(bench.vc->resets, 2);
}

TEST(ControlsTest, TheAutopilotKeepsTheKeysOff) {
    ControlsBench bench;
    bench.autopilot->setEnabled(true);
    bench.vc->throttleInput = 0.3f;
    bench.engine->setKey(keycode::UpArrow, true);
    bench.frames(2);
    EXPECT_FLOAT_EQ(bench.vc->throttleInput, 0.3f);
}

// A bike as physics moves it: in 0.02 s steps, at a steady speed and rate of turn.
struct StepDriven : Component {
    std::string_view typeName() const override { return "StepDriven"; }
    float speed = 25.f;   // m/s
    float turn = 0.f;     // radians per second
    void fixedUpdate() override {
        transform().rotateAround(kUp, turn * Time::kFixedStep, Space::World);
        transform().setPosition(transform().position() + transform().forward() * (speed * Time::kFixedStep));
    }
};

struct CameraBench : test::Bench {
    StepDriven* bike = nullptr;
    VehicleCamera* camera = nullptr;
    CameraBench() {
        load("Race", [&](Scene& s) {
            bike = s.createObject("PlayerQuad")->addComponent<StepDriven>();
            camera = s.createObject("VehicleCamera")->addComponent<VehicleCamera>();
            camera->target = &bike->gameObject();
        });
    }
};

TEST(ControlsTest, CameraSitsBehindAndAboveAndLooksAtTheBike) {
    CameraBench bench;
    bench.bike->speed = 0.f;
    bench.bike->transform().setPosition({10.f, 0.f, 20.f});
    bench.frames(1);
    const Transform& cam = bench.camera->transform();
    const Vec3 behind = cam.position() - bench.bike->transform().position();
    EXPECT_LT(behind.z, -3.f);  // behind a bike heading +z
    EXPECT_GT(behind.y, 2.f);   // and well above it, clear of whoever follows
    // The bike's middle sits below the centre of the picture, well inside
    // the 30 degrees to its bottom edge, with the road ahead above it.
    const Vec3 toBike = glm::normalize(bench.bike->transform().position() + kUp * 0.7f - cam.position());
    const float below = glm::degrees(std::asin(-glm::dot(toBike, cam.up())));
    EXPECT_GT(below, 5.f);
    EXPECT_LT(below, 20.f);
    EXPECT_NEAR(glm::dot(toBike, cam.right()), 0.f, 1e-3f);
}

// Physics moves the bike 50 times a second; frames come at the display's
// rate. The camera's step from frame to frame must follow the bike's speed,
// not the physics steps: a step that jumps with them is the judder a
// player sees as a shaking world.
TEST(ControlsTest, CameraGlidesAtAnyFrameRateWhilePhysicsSteps) {
    const struct {
        float hz, turn;
    } cases[] = {{60.f, 0.f}, {144.f, 0.f}, {240.f, 0.f}, {75.f, 0.f}, {144.f, 0.6f}, {60.f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, turning " << c.turn << " rad/s");
        CameraBench bench;
        bench.bike->turn = c.turn;
        const float dt = 1.f / c.hz;
        bench.seconds(2.0, dt);  // settled behind the turn
        Vec3 last = bench.camera->transform().position();
        float slowest = 1e9f, fastest = 0.f;
        for (int i = 0; i < static_cast<int>(c.hz); ++i) {
            bench.frames(1, dt);
            const Vec3 now = bench.camera->transform().position();
            const float speed = glm::distance(now, last) / dt;
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
            last = now;
        }
        // A camera fixed to the stepping bike would move 0 or 0.5 m a frame.
        EXPECT_NEAR(slowest, bench.bike->speed, 0.5f);
        EXPECT_NEAR(fastest, bench.bike->speed, 0.5f);
    }
}

TEST(ControlsTest, CameraStaysWhereItIsWhileDisabledAndCatchesUpAfter) {
    CameraBench bench;
    bench.frames(60);
    bench.camera->setEnabled(false);  // the finish
    const Vec3 kept = bench.camera->transform().position();
    const Quat aim = bench.camera->transform().rotation();
    bench.frames(90, 1.f / 144.f);
    EXPECT_EQ(bench.camera->transform().position(), kept);
    EXPECT_EQ(bench.camera->transform().rotation(), aim);

    bench.camera->setEnabled(true);
    bench.frames(30);
    const Vec3 behind = bench.camera->transform().position() - bench.bike->transform().position();
    EXPECT_LT(glm::length(behind), 8.f);  // straight back behind the bike, 15 m on
}

TEST(ControlsTest, ChangeCameraCyclesThreeViews) {
    ControlsBench bench;
    std::vector<float> distances;
    for (int k = 0; k < 4; ++k) {
        bench.frames(240);
        distances.push_back(glm::distance(bench.camera->transform().position(), bench.vc->transform().position()));
        bench.controls->ChangeCamera();
    }
    EXPECT_EQ(bench.camera->view, 1);  // four presses from view 0 round three views
    EXPECT_LT(distances[0], distances[1]);  // the far chase sits farther back
    EXPECT_LT(distances[2], 2.f);           // the bonnet view sits on the bike
    EXPECT_FLOAT_EQ(distances[3], distances[0]);
}

}  // namespace
}  // namespace dl
