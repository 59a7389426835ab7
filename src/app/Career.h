#pragma once
// A whole career from a fresh install on the autopilot, summed up the way a
// player feels it: how many races it takes to reach the last level a win
// raises, and the longest run of losses on the way there.

#include <cstdint>
#include <string>

#include "app/Rounds.h"

namespace dl {

// Counts a career's rounds as they come.
class CareerTally {
public:
    void add(const RoundResult& r);

    int races = 0;
    int wins = 0;
    int topLevel = 0;       // the highest level raced
    int racesToTop = 0;     // the round that first raced the last raised level; 0: not yet
    int longestLosing = 0;  // losses in a row before that round
    // "level 30 in race 87, longest losing run 4" (or "not reached ...").
    std::string summary() const;

private:
    int losing_ = 0;
};

struct CareerOptions {
    std::uint64_t seed = 1;
    int races = 120;
    bool declineOffers = true;
};

// Plays a career in a fresh data folder of its own (made under the system's
// temporary folder and removed after), as `--headless --autoplay --races`
// would from a fresh install, and tallies it.
CareerTally playCareer(const CareerOptions& options);

}  // namespace dl
