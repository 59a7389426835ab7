#pragma once
// This build's identity: a hash of the core's sources, the compiler, its
// flags and the machine, made at build time. Recordings carry it: only the
// build that made a recording can re-run its race and expect the same result.

#include <cstdint>

namespace dl {

std::uint64_t buildId();

}  // namespace dl
