#pragma once
// How a bike meets what is around it: walls it glances off, the verge
// beside the road that slows it, and the dust it throws there. Every number
// of that feel is here but the barriers' own smoothness, which the track
// gives them (RaceTracks.cpp).

namespace dl::surfaces {

// --- walls ---
// Pressed on a wall with its nose towards it, a bike is turned along the
// wall, taking this long to close the angle; a hit more head-on than
// kAlignUpTo is not turned: that one stops the bike.
inline constexpr float kAlignTime = 0.12f;        // seconds
inline constexpr float kAlignUpTo = 1.15f;        // radians, about 66°
// Touching a wall and for kSettleFor after, the bike yaws no faster than
// kWallSpin but for the turn along the wall: a corner's kick does not spin it out.
inline constexpr float kWallSpin = 1.2f;          // rad/s
inline constexpr float kSettleFor = 0.4f;         // seconds
// Speed a scrape along a wall costs, per second of touching.
inline constexpr float kScrapeDecel = 1.5f;       // m/s²
// A wall never lifts a bike faster than this, nor rolls or pitches it.
inline constexpr float kWallLift = 0.3f;          // m/s
inline constexpr float kWallTilt = 0.5f;          // rad/s left of roll and pitch
// Contact normals flatter than this are walls; steeper ones a floor.
inline constexpr float kWallFacing = 0.5f;        // horizontal share of the normal
// A touch after this long off the wall counts as a new hit.
inline constexpr float kNewHitAfter = 0.3f;       // seconds
// Wheels lay no skid marks until the bike has been this long off a wall.
inline constexpr float kNoMarksOffWall = 0.3f;    // seconds

// --- the verge ---
// Off the road, with all its grounded wheels there, a bike keeps this share
// of its top speed, and each wheel there this share of its grip; above that
// top speed the engine lets go and the verge slows the bike.
inline constexpr float kVergeTopSpeed = 0.7f;
inline constexpr float kVergeGrip = 0.75f;
inline constexpr float kVergeSlowDown = 4.f;      // m/s², above the verge's top speed
inline constexpr float kVergeEase = 3.f;          // m/s below that top speed where the engine starts to ease

// --- dust ---
// A wheel off the road going over the ground faster than kDustSpeed throws
// a puff every kDustEvery metres.
inline constexpr float kDustSpeed = 3.f;          // m/s
inline constexpr float kDustEvery = 0.5f;         // metres
inline constexpr float kDustLife = 1.1f;          // seconds
inline constexpr float kDustRise = 0.9f;          // m/s up
inline constexpr float kDustTrail = 0.25f;        // share of the bike's speed a puff takes
inline constexpr float kDustSizeBorn = 0.7f;      // metres across
inline constexpr float kDustSizeGone = 2.6f;

}  // namespace dl::surfaces
