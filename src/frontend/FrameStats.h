#pragma once
// Frame times kept for a summary: median, 90th and 99th percentiles and the
// worst, in milliseconds.

#include <string>
#include <vector>

namespace dl::fe {

class FrameStats {
public:
    void add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t count() const { return samples_.size(); }
    // The p-th percentile (0 to 100) by nearest rank; 0 with no samples.
    double percentile(double p) const;
    // "frames 1800: median 4.10 ms, p90 5.02 ms, p99 7.80 ms, worst 12.3 ms"
    std::string summary(const std::string& what) const;

private:
    std::vector<double> samples_;
};

}  // namespace dl::fe
