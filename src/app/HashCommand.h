#pragma once
// `dustline hash`: races a level on the autopilot, headless, on an
// in-memory store, and prints a fingerprint of every physics body's state
// (platform/physics/WorldHash.h) at a few fixed frames and at the end. The
// same level and seed give the same lines on every machine and build whose
// simulation is the same: x86-64, arm64 and the browser alike.

#include <cstdint>
#include <iosfwd>

namespace dl {

struct HashOptions {
    int level = 1;
    std::uint64_t seed = 1;
    int frames = 0;  // 0: until the player finishes (or the longest race)
};

// The frames a line is printed after (those the race reaches), then the end.
inline constexpr int kHashFrames[] = {1, 50, 250, 1000, 5000};

// 0 with the lines on `out`; 2 with one line on `err` for a level that is
// none, or a race whose scene has no physics world.
int printRaceHashes(const HashOptions& options, std::ostream& out, std::ostream& err);

}  // namespace dl
