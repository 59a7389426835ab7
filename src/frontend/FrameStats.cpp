/*
 * Reports frame times as nearest-rank percentiles; each call sorts a copy, so samples_ keeps its
 * order.
 */
#include "frontend/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace dl::fe {

double FrameStats::percentile(double p) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // The rank counts from 1: p50 of 10 samples is rank 5, index 4. p0 gives rank 0 and takes the
    // smallest.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t i = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

std::string FrameStats::summary(const std::string& what) const {
    return fmt::format("{}: frames {}, median {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, worst {:.2f} ms", what,
                       samples_.size(), percentile(50), percentile(90), percentile(99), percentile(100));
}

}  // namespace dl::fe
