#pragma once
// The balance report: every level of a range raced headless with each
// seed, on the autopilot (or with keys held for the whole race), to show
// how the opponents' difficulty and the payouts run over the levels.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace dl {

struct BalanceOptions {
    int firstLevel = 1, lastLevel = 30;
    int seeds = 5;              // seeds 1 to N
    std::vector<int> bikes{1};  // 1 (the starter) to 5
    std::string outDir = ".";   // where balance.svg goes
    // Keys held for the whole race instead of the autopilot, comma-separated:
    // up, down, left, right, nitro, handbrake.
    std::string hold;
    int jobs = 0;           // workers; 0: one per core
    bool processes = false;  // the workers are child processes rather than threads of this process
    bool eachRace = false;  // also a line per race
    // The keyboard player (KeyDriver) instead of the autopilot, aiming this
    // many metres down the road (none: its usual distance; more: more
    // careless). With `scores`, each distance races and gets its own table;
    // otherwise the first one drives.
    bool keys = false;
    std::vector<float> lookAheads;
    // Every race twice, on the autopilot and with the keyboard player, and
    // the two sets of scores side by side per level.
    bool scores = false;
    // Whole careers from a fresh install (N of them, seeds 1, 1001, 2001,
    // ..., every double-coins offer declined), summed up as races to level
    // 30 and the longest run of losses on the way. Not with `scores`.
    int careers = 3;
    int careerRaces = 120;
};

struct BalanceRace {
    int level = 0, bike = 1;
    std::uint64_t seed = 1;
    std::string mode;
    bool won = false;
    int place = 0;
    int opponents = 0;
    float playerTime = 0.f;           // 0: did not finish
    std::vector<float> rivalTimes;    // per slot, 0: did not finish
    std::vector<int> rivalPlaces;     // per slot
    double raceSeconds = 0.0;         // from the release to the decision
    int payout = 0;                   // coins earned, before any doubling
    float longestStuck = 0.f;         // seconds, the longest any vehicle moved less than 2 m
    int resets = 0;                   // times the player's bike was put back on the road
    int score = 0;                    // the results' score (place, time, drifting, nitro)
    int skid = 0, nitro = 0;          // the skid-mark segments and nitro bursts it counted
    int ownSkid = 0;                  // of those segments, the ones the player's bike laid
    bool keys = false;                // driven by the keyboard player rather than the autopilot
    float lookAhead = 0.f;            // metres the keyboard player aimed down the road (0: the autopilot)
};

// One race: a fresh in-memory store, the level, the bike, the seed; the
// autopilot drives, or the held keys, or with `keys` the keyboard player
// (aiming `lookAhead` metres down the road; 0: its usual distance).
BalanceRace playBalanceRace(int level, std::uint64_t seed, int bike, const std::string& hold, bool keyboard = false,
                            float lookAhead = 0.f);

// Plays the whole sweep (on several processes), prints a line per level
// and bike and a summary to `out`, progress to `progress`, and writes
// balance.svg. Returns the process's exit code.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& progress);

}  // namespace dl
