#pragma once
// The game's rules and tuning numbers, once: what a win pays and unlocks,
// what the garage and a level skip cost, the five bikes, and how hard the
// opponents drive on each level.

#include <array>
#include <cstdint>

#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

class PreferenceStore;

namespace rules {

// A win raises "LevelNumber" and pays the bonus only below this level.
inline constexpr std::int32_t kLastRaisedLevel = 30;
inline constexpr std::int32_t kWinBonus = 500;
inline constexpr std::int32_t kSkipPrice = 2500;

// Garage index 0 (the starter, owned from the start) to 4.
inline constexpr std::array<std::int32_t, 5> kBikePrices = {0, 25000, 50000, 75000, 100000};

// What makes the five bikes differ: the faster, the dearer.
inline constexpr std::array<VehicleTuning, 5> kBikes = {{
    {22.f, 0.85f, 1.00f, 0.80f, 230.f},
    {27.f, 0.96f, 1.03f, 0.90f, 225.f},
    {29.f, 1.02f, 1.05f, 1.00f, 220.f},
    {31.f, 1.08f, 1.08f, 1.10f, 215.f},
    {33.f, 1.16f, 1.10f, 1.20f, 210.f},
}};
VehicleTuning bikeTuning(int garageIndex);  // held to 0 to 4

// The opponents' pace curve: the speed (m/s of a bike's top speed) a
// level's field aims for, straight between these points. A slow rise while
// the starter bike wins and the coins for the next one come in, then a
// steep one over the last levels, which need that next bike.
struct FieldPoint {
    float level, speed;
};
inline constexpr std::array<FieldPoint, 8> kFieldCurve = {{
    {1.f, 16.5f},
    {4.f, 17.333f},
    {20.f, 17.6f},
    {26.f, 18.f},
    {27.f, 18.3f},
    {28.f, 19.6f},
    {30.f, 21.5f},
    {50.f, 25.5f},
}};

// The autopilot on the player's bike drives at one fixed, good skill on
// every level, so that it is a yardstick for the opponents' curve. As an
// arcade player would, it drifts on the handbrake into the bends that turn
// more than kAutopilotDriftTurn radians over the road just ahead: the
// drift's skid marks are much of what a race pays, and the careers' pace
// to the dearer bikes rests on them. Opponents never drift.
inline constexpr float kAutopilotDriftTurn = 0.35f;
DriverSkill autopilotSkill();

// The opponents' skill on a level: each of the four (slot 0 to 3) gets its
// own pace inside the level's band, its own line and its own mistakes,
// drawn from the race's seed.
DriverSkill opponentSkill(std::int32_t level, int slot, std::uint64_t seed);
// The bike (garage index) an opponent slot rides on a level.
int opponentBike(std::int32_t level, int slot);

// Settles a won race into the stored progress: the next level and the
// bonus, below the last raised level.
void settleWin(PreferenceStore& prefs);

}  // namespace rules
}  // namespace dl
