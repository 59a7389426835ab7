#pragma once
// This build's identity: a hash of what makes a race come out as it does
// (the core's sources without their comments, Bullet's version and patch,
// the float functions' library, the flags that change float arithmetic),
// made at build time by cmake/BuildId.cmake. Recordings carry it: a build
// of the same simulation, on whatever processor, re-runs a recording's race
// to the same result.

#include <cstdint>

namespace dl {

std::uint64_t buildId();

}  // namespace dl
