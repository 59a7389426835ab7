/*
 * Stores the last race's results by mapping racer slots to preference keys, and joins the
 * vehicles' counts to them. Installing gives an engine its RaceOutcome and a RaceTally whose
 * callbacks write the skid and nitro counts through that outcome.
 */
#include "data/RaceOutcome.h"

#include <memory>

#include "data/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/RaceTally.h"

namespace dl {

namespace {
// clang-format off
constexpr std::array<std::string_view, RaceOutcome::kRacers> kPlaceKeys{
    keys::PlayerPosition, keys::A1Position, keys::A2Position, keys::A3Position, keys::A4Position};
// The slot order must match kPlaceKeys: slot 2 is A2Position there and a2 here. Otherwise one
// racer's place would be paired with another's time.
constexpr std::array<std::string_view, RaceOutcome::kRacers> kTimeKeys{
    keys::playertime, keys::a1, keys::a2, keys::a3, keys::a4};
// clang-format on
}  // namespace

RaceOutcome& RaceOutcome::install(Engine& engine) {
    auto outcome = std::make_shared<RaceOutcome>(engine.prefs());
    // The callbacks capture this plain pointer, so they do not keep the outcome alive themselves.
    RaceOutcome* o = outcome.get();
    engine.provide(outcome);
    // Both live as long as the engine's services do.
    engine.provide(std::make_shared<RaceTally>(RaceTally{
        [o](std::int32_t n) { o->setSkidSegments(n); },
        [o](std::int32_t n) { o->setNitroBursts(n); },
    }));
    return *o;
}

// Asks for the present outcome first, because install makes a new one each time, with its flags
// back at their defaults.
RaceOutcome& RaceOutcome::of(Engine& engine) {
    if (RaceOutcome* o = engine.service<RaceOutcome>()) return *o;
    return install(engine);
}

std::int32_t RaceOutcome::place(std::size_t slot) const { return slot < kRacers ? store_.getInt(kPlaceKeys[slot]) : 0; }

// A slot of 5 or more is ignored, so the key table is not read past its end.
void RaceOutcome::setPlace(std::size_t slot, std::int32_t place) {
    if (slot < kRacers) store_.setInt(kPlaceKeys[slot], place);
}

float RaceOutcome::time(std::size_t slot) const { return slot < kRacers ? store_.getFloat(kTimeKeys[slot]) : 0.f; }

void RaceOutcome::setTime(std::size_t slot, float seconds) {
    if (slot < kRacers) store_.setFloat(kTimeKeys[slot], seconds);
}

std::int32_t RaceOutcome::skidSegments() const { return store_.getInt(keys::skid); }
void RaceOutcome::setSkidSegments(std::int32_t n) { store_.setInt(keys::skid, n); }
std::int32_t RaceOutcome::nitroBursts() const { return store_.getInt(keys::nos); }
void RaceOutcome::setNitroBursts(std::int32_t n) { store_.setInt(keys::nos, n); }

// The order the keys were always cleared in: the integers, then the times.
void RaceOutcome::clear() {
    // Only stored values are reset; flags such as winlose and levelSelectNext stay as they are.
    for (std::size_t k = 0; k < kRacers; ++k) setPlace(k, 0);
    setSkidSegments(0);
    setNitroBursts(0);
    for (std::size_t k = 0; k < kRacers; ++k) setTime(k, 0.f);
}

}  // namespace dl
