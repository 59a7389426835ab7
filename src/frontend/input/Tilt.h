#pragma once
// Tilt steering from an accelerometer. The reading points away from the
// ground (a device at rest reads 9.81 m/s² upwards); how far the screen's
// left-right axis is rolled out of level is the steering: the right edge
// going down steers right, from nothing at the edge of a small dead zone
// to full lock at kTiltLockDegrees.
//
// A game controller is read as it is (held level is straight ahead). A
// phone is held at whatever angle suits the player, so its zero is taken
// from its first readings after `recalibrate()`: the front end calls that
// until the race releases the bike, and the phone's angle then is straight
// ahead. Nothing here needs SDL: the front end feeds the readings.

#include "platform/engine/Math.h"

namespace dl::fe {

inline constexpr float kTiltLockDegrees = 35.f;  // rolled this far past the zero: full lock
inline constexpr float kTiltDeadDegrees = 3.f;   // held within this of the zero: straight ahead
inline constexpr int kTiltZeroReadings = 5;      // averaged into the phone's zero
// Weaker readings (the device falling, or thrown) say nothing of which way is up.
inline constexpr float kTiltLeastReading = 2.5f;  // m/s²

// Which way up the screen is on the device, as the display reports it. The
// sensor's axes stay the device's own (x right, y to the top, z out of the
// screen, with the device upright in portrait) however the screen is turned.
enum class ScreenTurn { Portrait, LandscapeRightSideUp, LandscapeLeftSideUp, PortraitUpsideDown };

// A reading in the device's axes as the screen's: x to the screen's right,
// y to its top, z out of it.
Vec3 screenAxes(Vec3 device, ScreenTurn turn);
// Degrees the screen's right edge is rolled down out of level, -90..90;
// 0 for a reading too weak to tell.
float rollDegrees(Vec3 screen);
// Degrees past the zero as steering: -1 left .. 1 right, with the dead zone.
float tiltSteer(float degrees);
// A game controller's accelerometer (m/s², SDL's axes) as steering, level
// being straight ahead.
float accelerometerTilt(Vec3 accel);

class PhoneTilt {
public:
    // One accelerometer reading, in the device's axes.
    void reading(Vec3 device, ScreenTurn turn);
    // The next kTiltZeroReadings readings become the zero; no steering till then.
    void recalibrate();

    bool reporting() const { return reporting_; }  // a reading has arrived
    bool calibrated() const { return samples_ >= kTiltZeroReadings; }
    float zeroDegrees() const { return zero_; }
    float rollNow() const { return roll_; }
    // -1 left .. 1 right from the zero; 0 until the zero is known.
    float steer() const { return calibrated() ? tiltSteer(roll_ - zero_) : 0.f; }

private:
    float roll_ = 0.f;  // degrees, the latest reading's
    float zero_ = 0.f;  // the mean of the calibrating readings so far
    int samples_ = 0;
    bool reporting_ = false;
};

}  // namespace dl::fe
