#pragma once
// A flat test stretch for driving feel: the player's bike as a race builds
// it (body, chassis box and a garage bike's tuning; tagged "Player" and
// driven by MobileControls from the keys) brought up to a cruising speed on a
// wide flat road heading +z from (0, 0, -250), then driven by scripted inputs while the bench measures how
// far it turned and how fast it goes.

#include <cmath>
#include <functional>
#include <numbers>

#include "physics/PhysicsScenes.h"
#include "data/Rules.h"
#include "platform/vehicles/MobileControls.h"

namespace dl::test {

struct DriveStretch : PhysicsBench {
    static constexpr float kCruise = 65.f / 3.6f;  // m/s

    VehicleController* vc = nullptr;
    MobileControls* controls = nullptr;
    float turned = 0.f;  // degrees turned since the last cruise(), positive right

    // `more` adds to the stretch (a wall, say).
    explicit DriveStretch(int bike = 0, std::function<void(Scene&)> more = {}) {
        load("Stretch", [&](Scene& s) {
            flatRoad(s, {0.f, 0.f, 0.f}, {600.f, 1.f, 600.f});
            if (more) more(s);
            GameObject* o = s.createObject("PlayerQuad");
            o->transform().setPosition({0.f, 0.f, -250.f});
            o->setTag("Player");
            const VehicleTuning tuning = rules::bikeTuning(bike);
            auto* body = o->addComponent<Rigidbody>();
            body->mass = tuning.mass;
            body->centerOfMass = {0.f, 0.35f, 0.f};
            auto* shape = o->addComponent<Collider>();
            shape->size = {1.3f, 0.9f, 2.2f};
            shape->center = {0.f, 0.7f, 0.f};
            vc = o->addComponent<VehicleController>();
            vc->tuning = tuning;
            controls = s.createObject("mobileButtons")->addComponent<MobileControls>();
        });
        steps(25);
    }

    float kmh() const { return vc->speed() * 3.6f; }
    float heading() const {
        const Vec3 f = vc->transform().forward();
        return std::atan2(f.x, f.z) * 180.f / std::numbers::pi_v<float>;
    }
    void key(int k, bool down) { engine->setKey(k, down); }

    // Full throttle until the bike goes `speed`, then lets go of every key.
    void cruise(float speed = kCruise) {
        key(keycode::UpArrow, true);
        for (int k = 0; k < 1000 && vc->speed() < speed; ++k) steps(1);
        key(keycode::UpArrow, false);
        turned = 0.f;
    }
    // Steps `seconds`, adding up the heading turned.
    void drive(double seconds) {
        const int n = static_cast<int>(seconds / Time::kFixedStep + 0.5);
        for (int k = 0; k < n; ++k) {
            const float before = heading();
            steps(1);
            float d = heading() - before;
            if (d > 180.f) d -= 360.f;
            if (d < -180.f) d += 360.f;
            turned += d;
        }
    }
};

}  // namespace dl::test
