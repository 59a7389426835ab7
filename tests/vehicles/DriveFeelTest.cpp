// How the player's bike answers the keys on a flat stretch at 65 km/h: the
// handbrake drifts rather than stops, a tap of a steering key nudges, and
// nitro pushes whether or not the throttle is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vehicles/DriveStretch.h"

namespace dl {
namespace {

using test::DriveStretch;

constexpr int kBikes[] = {0, 2, 4};  // the slowest, the middle and the fastest

// One second at full right lock, the handbrake and the throttle held or not.
struct Turn {
    float degrees, kmh, reserve;
};
Turn fullLockSecond(DriveStretch& b, bool handbrake, bool throttle = true) {
    b.cruise();
    b.vc->nitroReserve = 50.f;
    b.key(keycode::UpArrow, throttle);
    b.key(keycode::RightArrow, true);
    b.key(keycode::Space, handbrake);
    b.drive(1.0);
    return {b.turned, b.kmh(), b.vc->nitroReserve};
}

TEST(DriveFeelTest, TheHandbrakeDriftsRoundKeepingItsSpeedAndChargesTheNitro) {
    for (int bike : kBikes) {
        for (bool throttle : {true, false}) {
            SCOPED_TRACE(testing::Message() << "bike " << bike << (throttle ? ", throttle held" : ", coasting"));
            DriveStretch steered(bike), drifted(bike);
            const Turn steer = fullLockSecond(steered, false, throttle);
            const Turn drift = fullLockSecond(drifted, true, throttle);
            EXPECT_GE(drift.degrees, 1.5f * steer.degrees);
            EXPECT_GE(drift.kmh, 0.75f * 65.f);
            // A modest charge for a second's slide, over the plain refill.
            EXPECT_GT(drift.reserve - steer.reserve, 2.f);
            EXPECT_LT(drift.reserve - steer.reserve, 10.f);
        }
    }
}

// Let go, the bike comes out of the slide within a second: it does not spin
// on round nor jerk in a step. With the steering let go too it ends going
// straight where it points; with the steering held it goes on round as a
// plain full-lock turn does, slower than the drift swung.
TEST(DriveFeelTest, LettingGoOfTheHandbrakeStraightensSmoothly) {
    const struct {
        const char* name;
        bool steerHeld;
        float mostTurned, mostYaw, leastGrip;  // degrees; rad/s at the end; forward speed of the travel
    } cases[] = {
        {"steering let go too", false, 45.f, 0.15f, 0.97f},
        {"steering held", true, 130.f, 1.5f, 0.9f},
    };
    for (const auto& c : cases) {
        for (int bike : kBikes) {
            SCOPED_TRACE(testing::Message() << c.name << ", bike " << bike);
            DriveStretch b(bike);
            fullLockSecond(b, true);
            const Rigidbody& body = *b.vc->gameObject().getComponent<Rigidbody>();
            b.key(keycode::Space, false);
            b.key(keycode::RightArrow, c.steerHeld);
            b.turned = 0.f;
            float yaw = body.angularVelocity.y, jerk = 0.f;
            for (int k = 0; k < 60; ++k) {
                b.drive(Time::kFixedStep);
                jerk = std::max(jerk, std::abs(body.angularVelocity.y - yaw));
                yaw = body.angularVelocity.y;
            }
            EXPECT_LT(b.turned, c.mostTurned);
            EXPECT_LT(jerk, 0.5f);  // rad/s in one 0.02 s step, of a swing of over 2 rad/s
            EXPECT_LT(std::abs(yaw), c.mostYaw);
            const Vec3 v = body.velocity;
            EXPECT_GT(b.vc->speed(), c.leastGrip * glm::length(Vec3{v.x, 0.f, v.z}));  // little slip left
            EXPECT_FLOAT_EQ(b.vc->driftAmount(), 0.f);
        }
    }
}

// A drift into a wall is no drift: while the body scrapes the wall the
// bike is left to the collision, neither swung nor carried on.
TEST(DriveFeelTest, ADriftEndsAtTheWall) {
    DriveStretch b(2, [](Scene& s) { test::box(s, "Wall", {5.f, 1.f, -150.f}, {1.f, 2.f, 300.f}, layers::Wall); });
    b.cruise();
    const Rigidbody& body = *b.vc->gameObject().getComponent<Rigidbody>();
    b.key(keycode::UpArrow, true);
    b.key(keycode::RightArrow, true);
    b.key(keycode::Space, true);
    int scraped = 0;
    bool touching = false;
    for (int k = 0; k < 100; ++k) {
        b.steps(1);
        if (touching) {
            ++scraped;
            EXPECT_FLOAT_EQ(b.vc->driftAmount(), 0.f) << "step " << k;
        }
        touching = touchesLayers(*b.engine, body, layerBit(layers::Wall));
    }
    EXPECT_GT(scraped, 0) << "the bike reached the wall";
}

// A tap nudges; held, the key still reaches full lock; a stick and the tilt steer at once.
TEST(DriveFeelTest, AKeyTapNudgesWhileAHeldKeyAndTheTiltReachFullLock) {
    for (int bike : kBikes) {
        SCOPED_TRACE(bike);
        DriveStretch tap(bike);
        tap.cruise();
        tap.key(keycode::UpArrow, true);
        tap.key(keycode::RightArrow, true);
        tap.drive(0.25);
        tap.key(keycode::RightArrow, false);
        tap.drive(1.0);
        EXPECT_GT(tap.turned, 0.5f);
        EXPECT_LE(tap.turned, 8.f);

        DriveStretch held(bike);
        held.cruise();
        held.key(keycode::RightArrow, true);
        held.drive(0.8);
        EXPECT_FLOAT_EQ(held.vc->steerInput, 1.f);

        for (int scheme : {0, 1}) {  // a controller's stick with the buttons; the tilt
            DriveStretch direct(bike);
            direct.cruise();
            direct.controls->setControllerType(scheme);
            (scheme == 0 ? direct.controls->controls.stick : direct.controls->controls.tilt) = -0.6f;
            direct.steps(1);
            EXPECT_FLOAT_EQ(direct.vc->steerInput, -0.6f) << "scheme " << scheme;
        }
    }
}

// 1.5 s of nitro from 65 km/h gains about 25 km/h over the throttle alone,
// the same with the throttle held or not.
TEST(DriveFeelTest, NitroPushesAboutTwentyFiveKmhOverOneAndAHalfSeconds) {
    auto after = [](bool throttle, bool nitro) {
        DriveStretch b(2);
        b.cruise();
        b.key(keycode::UpArrow, throttle);
        b.key(keycode::LeftShift, nitro);
        b.drive(1.5);
        return b.kmh();
    };
    const float throttleOnly = after(true, false);
    const float withNitro = after(true, true);
    EXPECT_NEAR(withNitro - throttleOnly, 25.f, 4.f);
    EXPECT_FLOAT_EQ(after(false, true), withNitro);
}

}  // namespace
}  // namespace dl
