#include "platform/engine/Log.h"

#include <algorithm>

namespace dl {

namespace {
// A long session must not grow the kept lines without bound.
constexpr std::size_t kMaxKeptLines = 100000;
}

void Log::write(LogLevel level, std::string text) {
    if (lines_.size() >= kMaxKeptLines) {
        const std::size_t drop = kMaxKeptLines / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        readUpTo_ = readUpTo_ > drop ? readUpTo_ - drop : 0;
    }
    lines_.push_back({level, std::move(text)});
    if (echo_) echo_(lines_.back());
}

std::vector<LogLine> Log::takeNew() {
    std::vector<LogLine> out(lines_.begin() + static_cast<std::ptrdiff_t>(readUpTo_), lines_.end());
    readUpTo_ = lines_.size();
    return out;
}

bool Log::contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

}  // namespace dl
