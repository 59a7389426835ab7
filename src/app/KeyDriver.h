#pragma once
// A player on a keyboard, for the tools that measure how the game treats
// rough driving: it holds the throttle all race, steers with full left or
// right (or neither) towards a point a little way down the road, and taps
// R when the bike has stopped getting anywhere. It never brakes, never uses
// nitro and so runs wide, scrapes walls and resets as a careless player does.

#include "platform/engine/Math.h"

namespace dl {

class Engine;

class KeyDriver {
public:
    static constexpr float kLookAhead = 30.f;   // metres down the waypoints to the point it steers for
    static constexpr float kDeadBand = 0.12f;   // radians either side of the point where it lets go
    static constexpr float kStuckFor = 1.5f;    // seconds within kStuckDistance before it taps R
    static constexpr float kStuckDistance = 2.f;

    // Aiming further down the road cuts the corners: a more careless player.
    explicit KeyDriver(float lookAhead = kLookAhead) : lookAhead_(lookAhead) {}

    // Presses and releases the engine's keys for this frame (`dt` seconds).
    // Does nothing while the scene has no player's vehicle.
    void drive(Engine& engine, float dt);

private:
    float lookAhead_;
    Vec3 stuckFrom_{0.f};
    float stuckTime_ = 0.f;
    bool resetHeld_ = false;
};

}  // namespace dl
