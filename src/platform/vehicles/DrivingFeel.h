#pragma once
// How the bike feels to drive: the handbrake's drift, the keys' steering and
// the nitro's push, in one place.

namespace dl::feel {

// --- the handbrake drift ---
// Held at speed, the handbrake loosens the rear tyres and the bike swings
// round at a rate the steering sets, carrying its speed through the slide:
// sliding costs at most kDriftDecel, and the travel follows the nose at
// kDriftFollow. Letting go hands the bike back to its tyres over kDriftOut.
inline constexpr float kDriftMinSpeed = 6.f;      // m/s; slower, the handbrake only brakes
inline constexpr float kDriftUpright = 0.85f;     // the least upward lean of the body (cosine) to drift
inline constexpr float kDriftBlocked = 0.5f;      // seconds without drifting after a wall or a tip
inline constexpr float kDriftRearGrip = 0.45f;    // of the rear tyres' grip, fully drifting
inline constexpr float kHandbrakeDecel = 2.f;     // m/s², the rear wheels' drag
inline constexpr float kDriftYawRate = 1.75f;     // rad/s at full lock
inline constexpr float kDriftYawResponse = 6.f;   // per second: how fast the swing takes that rate
inline constexpr float kDriftSettle = 4.f;        // per second: how fast the swing stops once let go
inline constexpr float kDriftDecel = 2.5f;        // m/s², the most a slide costs
inline constexpr float kDriftFollow = 1.6f;       // rad/s the travel turns towards the nose
inline constexpr float kDriftIn = 0.12f;          // seconds for the drift to take hold
inline constexpr float kDriftOut = 0.45f;         // seconds to hand the bike back to its tyres
// Real sliding charges the nitro: the rear sliding sideways at kDriftChargeSlide or more.
inline constexpr float kDriftChargeSlide = 1.f;   // m/s
inline constexpr float kDriftCharge = 8.f;        // reserve per second

// --- the keys' steering ---
// A key steers out to full lock over a time that grows with the speed, and
// slowly at first (an ease of kKeySteerEase at speed), so a tap nudges and a
// hold still turns the corner.
inline constexpr float kKeySteerRiseFast = 0.6f;  // seconds to full lock at kKeyGentleSpeed and above
inline constexpr float kKeyGentleSpeed = 18.f;    // m/s, about 65 km/h
inline constexpr float kKeySteerEase = 2.f;       // the power of the ease at speed

// --- the nitro's push ---
inline constexpr float kNitroAccel = 4.8f;        // m/s², times the bike's nitro power
inline constexpr float kNitroTopSpeed = 1.25f;    // times the bike's top speed

}  // namespace dl::feel
