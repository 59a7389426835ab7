/*
 * Sends diagnostic lines to one process-wide sink or stderr, and keeps a separate in-memory
 * history for each Log. The diagnostic state is built on first use and guarded by its mutex. A Log
 * takes no lock of its own; its write and takeNew share an index that marks where the unread lines
 * begin.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace dl {

namespace {
// A long session must not grow the kept lines without bound.
constexpr std::size_t kMaxKeptLines = 100000;

// Diagnostics come from the game's thread, the store's and the analytics
// writer's alike.
struct Diagnostics {
    std::mutex mutex;
    std::string name;
    DiagnosticSink sink;
};
Diagnostics& diagnostics() {
    static Diagnostics d;
    return d;
}
}  // namespace

void diagnostic(LogLevel level, std::string_view line) noexcept {
    Diagnostics& d = diagnostics();
    std::lock_guard guard(d.mutex);
    try {
        // The sink runs with the mutex held, so it must not call diagnostic or the setters itself:
        // the mutex is not recursive.
        if (d.sink) {
            d.sink(level, line);
            return;
        }
    } catch (...) {  // a failing sink still leaves the line on stderr
    }
    // A string_view need not end in a null, so the length goes to printf as an int precision,
    // capped at 1048576 bytes.
    const int length = static_cast<int>(std::min<std::size_t>(line.size(), 1 << 20));
    if (d.name.empty()) std::fprintf(stderr, "%.*s\n", length, line.data());
    else std::fprintf(stderr, "%s: %.*s\n", d.name.c_str(), length, line.data());
}

void setDiagnosticName(std::string name) {
    std::lock_guard guard(diagnostics().mutex);
    diagnostics().name = std::move(name);
}

const std::string& diagnosticName() { return diagnostics().name; }

void setDiagnosticSink(DiagnosticSink sink) {
    std::lock_guard guard(diagnostics().mutex);
    diagnostics().sink = std::move(sink);
}

void Log::write(LogLevel level, std::string text) {
    if (lines_.size() >= kMaxKeptLines) {
        const std::size_t drop = kMaxKeptLines / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        // The unread mark moves back with the erased lines. After dropping 50000, a mark of 70000
        // becomes 20000; a mark of 30000 becomes 0, and the 20000 unread lines among those dropped
        // never reach takeNew.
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
