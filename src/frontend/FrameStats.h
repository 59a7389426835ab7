#pragma once
// Frame times kept for a summary: median, 90th and 99th percentiles and the
// worst, in milliseconds.
//
// A window left open for hours draws millions of frames, so the times are
// not kept one by one: each falls in one of a fixed set of bins half a per
// cent wide, which remember how many times they hold and the longest. A
// percentile is the longest time in the bin its rank falls in: within half
// a per cent of the exact one, and exact when no two different times share
// a bin (the worst is always exact).

#include <cstdint>
#include <string>
#include <vector>

namespace dl::fe {

class FrameStats {
public:
    void add(double milliseconds);
    std::uint64_t count() const { return count_; }
    // The p-th percentile (0 to 100) by nearest rank; 0 with no samples.
    double percentile(double p) const;
    // "frames 1800: median 4.10 ms, p90 5.02 ms, p99 7.80 ms, worst 12.3 ms"
    std::string summary(const std::string& what) const;

private:
    // Bins from 1 microsecond up, each 0.5 % wider than the one before, to
    // over 1000 s; shorter times go in the first, longer in the last.
    static constexpr double kShortest = 0.001, kGrowth = 1.005;
    static constexpr std::size_t kBins = 4200;
    static std::size_t binOf(double milliseconds);
    struct Bin {
        std::uint64_t count = 0;
        double longest = 0.0;
    };
    std::vector<Bin> bins_ = std::vector<Bin>(kBins);  // on the heap: the browser's stack is small
    std::uint64_t count_ = 0;
};

}  // namespace dl::fe
