#pragma once
// The outcome of the last race, one per engine (`RaceOutcome::of(engine)`):
// every racer's place and finishing time, the skid segments and nitro
// bursts the score pays for, whether it was won, and the flags that carry
// the race on to the next screens (the level select request, the ad
// service's start, the ad console's coins).
//
// The places, times and counts live in the store under their old keys
// (PlayerPosition, A1Position.., playertime, a1.., skid, nos), read and
// written through here: they outlast the process as they always did, and a
// tool that writes a key is heard at once. The flags are the engine's alone
// and start afresh with it.

#include <array>
#include <cstdint>
#include <string_view>

namespace dl {

class Engine;
class PreferenceStore;

class RaceOutcome {
public:
    // Racers by slot: the player, then the four opponents.
    static constexpr std::size_t kRacers = 5;
    static constexpr std::size_t kPlayer = 0;

    explicit RaceOutcome(PreferenceStore& store) : store_(store) {}

    // Provides the engine's outcome and wires the vehicles' tally to it.
    static RaceOutcome& install(Engine& engine);
    // The engine's outcome; installed on the first ask when none is.
    static RaceOutcome& of(Engine& engine);

    // 1 to 5 once a line has placed the racer; 0 cleared. Out-of-range slots read 0.
    std::int32_t place(std::size_t slot) const;
    void setPlace(std::size_t slot, std::int32_t place);
    // Seconds; only the finish line writes a real one, 0 when never crossed.
    float time(std::size_t slot) const;
    void setTime(std::size_t slot, float seconds);
    std::int32_t playerPlace() const { return place(kPlayer); }
    float playerTime() const { return time(kPlayer); }

    std::int32_t skidSegments() const;
    void setSkidSegments(std::int32_t n);
    std::int32_t nitroBursts() const;
    void setNitroBursts(std::int32_t n);

    // Nothing from an earlier race stays: places, times and counts to 0.
    void clear();

    // 1: the last race was won, 0: lost.
    std::int32_t winlose = 0;
    // true: the next menu start opens on the level select screen.
    bool levelSelectNext = false;
    // true until an ad placement has started the ad service on this engine.
    bool adsToStart = true;
    // The demonstration coins the ad console's callbacks have counted.
    std::int32_t adConsoleCoins = 0;

private:
    PreferenceStore& store_;
};

}  // namespace dl
