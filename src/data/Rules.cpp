#include "data/Rules.h"

#include <algorithm>
#include <cmath>

#include "data/Model.h"
#include "platform/store/PreferenceStore.h"

namespace dl::rules {

namespace {

// How hard a level's opponents drive: 0 on level 1, rising evenly to 1 on
// the last level a win raises, and on by half as much again to level 50.
float difficulty(std::int32_t level) {
    const float l = static_cast<float>(std::clamp(level, 1, 50));
    const float last = static_cast<float>(kLastRaisedLevel);
    if (l <= last) return (l - 1.f) / (last - 1.f);
    return 1.f + 0.5f * (l - last) / (50.f - last);
}

// The speed the level's opponents aim for, in m/s of a bike's top speed:
// straight between the curve's points (kFieldCurve), held at its ends.
float fieldSpeed(std::int32_t level) {
    const float l = static_cast<float>(level);
    if (l <= kFieldCurve.front().level) return kFieldCurve.front().speed;
    for (std::size_t k = 1; k < kFieldCurve.size(); ++k) {
        const FieldPoint a = kFieldCurve[k - 1], b = kFieldCurve[k];
        if (l <= b.level) return a.speed + (b.speed - a.speed) * (l - a.level) / (b.level - a.level);
    }
    return kFieldCurve.back().speed;
}
// The share of its bike's top speed an opponent aims for at most: past
// this it moves up a bike.
constexpr float kMostPace = 0.92f;

// The field's paces round the level's centre: every race has a fastest,
// a slowest and two between, dealt to the four slots by the seed.
constexpr std::array<float, 4> kPaceSpread = {-0.045f, -0.015f, 0.015f, 0.045f};

std::uint64_t mix(std::uint64_t seed, std::int32_t level, int slot) {
    return SeedDraw(seed * 0x100000001B3ull + static_cast<std::uint64_t>(level) * 131u +
                    static_cast<std::uint64_t>(slot)).next();
}

float paceOffset(std::int32_t level, int slot, std::uint64_t seed) {
    std::array<float, 4> deal = kPaceSpread;
    SeedDraw draw(mix(seed, level, -1));
    for (std::size_t i = deal.size() - 1; i > 0; --i) std::swap(deal[i], deal[draw.next() % (i + 1)]);
    return deal[static_cast<std::size_t>(std::clamp(slot, 0, 3))];
}

}  // namespace

VehicleTuning bikeTuning(int garageIndex) { return kBikes[static_cast<std::size_t>(std::clamp(garageIndex, 0, 4))]; }

DriverSkill autopilotSkill() {
    DriverSkill s;
    s.pace = 1.f;
    s.cornerGrip = 9.f;
    s.brakePlan = 8.f;
    s.driftTurn = kAutopilotDriftTurn;
    return s;
}

DriverSkill opponentSkill(std::int32_t level, int slot, std::uint64_t seed) {
    const float d = difficulty(level);
    const float hard = std::min(d, 1.f);
    SeedDraw draw(mix(seed, level, slot));
    DriverSkill s;
    const float top = kBikes[static_cast<std::size_t>(opponentBike(level, slot))].topSpeed;
    s.pace = fieldSpeed(level) / top * (1.f + paceOffset(level, slot, seed)) + draw.between(-0.008f, 0.008f);
    s.cornerGrip = 7.8f + 1.2f * d + draw.between(-0.3f, 0.3f);
    s.brakePlan = 7.4f + 0.8f * hard + draw.between(-0.4f, 0.4f);
    s.lineOffset = draw.between(-3.f, 3.f);
    s.turnIn = draw.between(0.f, 2.5f);
    s.mistakesPerMinute = std::max(0.3f, 2.f - 1.4f * d);
    s.defence = std::clamp(0.1f + 0.6f * d, 0.f, 1.f);
    s.seed = draw.next();
    return s;
}

int opponentBike(std::int32_t level, int slot) {
    (void)slot;
    const float wanted = fieldSpeed(level) / kMostPace;
    for (int bike = 0; bike < 4; ++bike)
        if (kBikes[static_cast<std::size_t>(bike)].topSpeed >= wanted) return bike;
    return 4;
}

void settleWin(PreferenceStore& prefs) {
    Model m(prefs);
    if (m.progress.level() >= kLastRaisedLevel) return;
    m.wallet.earn(kWinBonus, m.progress.advancingLevel());
}

}  // namespace dl::rules
