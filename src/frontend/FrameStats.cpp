/*
 * Finds percentiles without sorting: each added time is counted in a logarithmic bin, and a query
 * walks the bins from the shortest up, summing counts until the wanted rank is reached.
 */
#include "frontend/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace dl::fe {

std::size_t FrameStats::binOf(double ms) {
    if (!(ms > kShortest)) return 0;  // NaN too
    // The + 1 keeps bin 0 for the shorter times: 0.002 ms gives floor(138.98) + 1, bin 139.
    const double k = std::floor(std::log(ms / kShortest) / std::log(kGrowth)) + 1.0;
    // Capped while still a double, as converting an infinite or too large value to an integer is
    // undefined.
    return static_cast<std::size_t>(std::min(k, static_cast<double>(kBins - 1)));
}

void FrameStats::add(double ms) {
    Bin& b = bins_[binOf(ms)];
    b.longest = b.count == 0 ? ms : std::max(b.longest, ms);
    ++b.count;
    ++count_;
}

double FrameStats::percentile(double p) const {
    if (count_ == 0) return 0.0;
    // With 50 samples, p99 is ceil(49.5), rank 50: the worst time.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_));
    const std::uint64_t wanted = rank < 1.0 ? 1 : static_cast<std::uint64_t>(rank);
    std::uint64_t seen = 0;
    double last = 0.0;
    for (const Bin& b : bins_) {
        if (b.count == 0) continue;
        seen += b.count;
        last = b.longest;
        if (seen >= wanted) break;
    }
    return last;
}

std::string FrameStats::summary(const std::string& what) const {
    return fmt::format("{}: frames {}, median {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, worst {:.2f} ms", what, count_,
                       percentile(50), percentile(90), percentile(99), percentile(100));
}

}  // namespace dl::fe
