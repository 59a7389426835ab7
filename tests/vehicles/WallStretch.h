#pragma once
// A stretch of real track to throw bikes at: the race's own road, kerbs,
// verge and walls, built along the start straight of the first city layout
// (x = 0 from z = 0 to 120, heading +z, road 16 m wide, the right wall's
// face at x = 9.5).
// A bike is launched at a speed and heading from a place on the straight
// and driven with held inputs; the helpers read what a player would see.

#include <algorithm>
#include <cmath>

#include "physics/PhysicsScenes.h"
#include "platform/engine/Engine.h"
#include "scenes/RaceTracks.h"
#include "scenes/TrackGeometry.h"

namespace dl::test {

struct WallStretch : PhysicsBench {
    static constexpr float kWallX = track::kRoadWidth * 0.5f + 1.5f;  // the right wall's face
    static constexpr float kRoadEdge = track::kRoadWidth * 0.5f;
    VehicleController* vc = nullptr;
    Rigidbody* body = nullptr;

    // The race's bike: its chassis box and mass, as the race scene makes it.
    WallStretch() {
        load("Stretch", [&](Scene& s) {
            GameObject* track = s.createObject("Track");
            buildTrackGround(s, track, track::centreLine(track::layouts(0)[0], false), nullptr, nullptr, nullptr);
            GameObject* o = s.createObject("Quad");
            o->setLayer(layers::Vehicle);
            o->transform().setPosition({0.f, 0.6f, 2.f});
            body = o->addComponent<Rigidbody>();
            body->mass = 220.f;
            body->centerOfMass = {0.f, 0.35f, 0.f};
            auto* shape = o->addComponent<Collider>();
            shape->size = {1.3f, 0.9f, 2.2f};
            shape->center = {0.f, 0.7f, 0.f};
            vc = o->addComponent<VehicleController>();
        });
        stepSeconds(0.5);
    }

    // Puts the bike at (x, z) heading `degrees` right of +z, going `speed` m/s.
    void launch(float x, float z, float degrees, float speed) {
        const Quat turn = glm::angleAxis(glm::radians(degrees), kUp);
        vc->respawnAt({x, 0.05f, z}, turn);
        steps(10);  // settled on its springs
        body->setVelocity(turn * kForward * speed);
        steps(1);
    }
    void hold(float throttle, float steer) {
        vc->throttleInput = throttle;
        vc->steerInput = steer;
    }

    Vec3 position() const { return vc->transform().position(); }
    float flatSpeed() const { return std::hypot(body->velocity.x, body->velocity.z); }
    // Degrees right of +z, the wall's direction.
    float heading() const {
        const Vec3 f = vc->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    // What a run shows: its worst moments.
    struct Run {
        bool hit = false;
        float before = 0.f;        // speed just before the first touch
        float lowest = 1e9f;       // lowest speed in `window` seconds after it
        float after = 0.f;         // speed at the end of that window
        float headingAfter = 0.f;  // at the end of that window
        float highest = 0.f;       // the body's highest origin
        float lowestUp = 1.f;      // its up vector's least height: below 1 it tipped
        float awayFromWall = 0.f;  // fastest it went back towards the road's middle
    };
    // Steps until the bike touches a wall (up to `reach` seconds), then `window` seconds more.
    Run runIntoWall(float reach, float window) {
        Run r;
        const int reachSteps = static_cast<int>(reach / Time::kFixedStep);
        // The bike knows of a touch a step after it: the speed before the
        // hit is the one two steps before it knows.
        float earlier[2] = {flatSpeed(), flatSpeed()};
        for (int k = 0; k < reachSteps && !r.hit; ++k) {
            r.before = earlier[k % 2];
            earlier[k % 2] = flatSpeed();
            steps(1);
            r.hit = vc->touchingWall();
        }
        if (!r.hit) return r;
        const int windowSteps = static_cast<int>(window / Time::kFixedStep);
        for (int k = 0; k < windowSteps; ++k) {
            steps(1);
            r.lowest = std::min(r.lowest, flatSpeed());
            r.highest = std::max(r.highest, position().y);
            r.lowestUp = std::min(r.lowestUp, vc->transform().up().y);
            r.awayFromWall = std::max(r.awayFromWall, -body->velocity.x);
        }
        r.after = flatSpeed();
        r.headingAfter = heading();
        return r;
    }
};

}  // namespace dl::test
