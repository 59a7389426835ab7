#pragma once
// Comparing the game's pictures in the screenshot tests.

#include <cmath>
#include <cstdlib>
#include <limits>

#include "frontend/gl/Png.h"

namespace dl::test {

// Mean difference per channel (0 to 255) of two same-sized images; NaN,
// which passes no comparison, when they are not the same size or empty.
inline double difference(const fe::RgbaImage& a, const fe::RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
    return sum / static_cast<double>(a.pixels.size() / 4 * 3);
}

}  // namespace dl::test
