#pragma once
// Coin and score arithmetic on the stored 32-bit values. A balance or a
// score that would pass the ends of the 32-bit range stops there instead of
// wrapping round to the other end.

#include <cmath>
#include <cstdint>
#include <limits>

namespace dl {

inline constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// `v` held to the 32-bit range.
constexpr std::int32_t saturate(std::int64_t v) {
    return v > kInt32Max ? kInt32Max : v < kInt32Min ? kInt32Min : static_cast<std::int32_t>(v);
}

// a + b, stopping at the largest (or smallest) 32-bit value.
constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    return saturate(static_cast<std::int64_t>(a) + b);
}

// a × b, stopping at the ends of the 32-bit range.
constexpr std::int32_t saturatingMul(std::int32_t a, std::int32_t b) {
    return saturate(static_cast<std::int64_t>(a) * b);
}

// A float truncated toward zero and held to the 32-bit range; NaN gives 0.
inline std::int32_t truncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(kInt32Max)) return kInt32Max;
    if (v <= static_cast<double>(kInt32Min)) return kInt32Min;
    return static_cast<std::int32_t>(v);
}

}  // namespace dl
