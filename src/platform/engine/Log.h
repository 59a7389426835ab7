#pragma once
// The engine's log: every line is kept (tests and the automation driver read
// them back) and, when an echo is set, also written out as it happens.
//
// Diagnostics, the lines meant for whoever runs the program (a store that
// cannot save, a page that did not open), all leave through `diagnostic`:
// to stderr as "<app>: <line>" unless a sink is installed (the window build
// hands them to SDL's log, which reaches a phone's system log).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    const std::vector<LogLine>& lines() const { return lines_; }
    // Lines written since the previous call (the driver's `log`).
    std::vector<LogLine> takeNew();
    bool contains(const std::string& text) const;

    void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }

private:
    std::vector<LogLine> lines_;
    std::size_t readUpTo_ = 0;
    std::function<void(const LogLine&)> echo_;
};

using DiagnosticSink = std::function<void(LogLevel, std::string_view line)>;

// Writes one diagnostic line through the sink. Never throws.
void diagnostic(LogLevel level, std::string_view line) noexcept;
// The program's name, which the default sink puts before each line.
void setDiagnosticName(std::string name);
const std::string& diagnosticName();
// Replaces where diagnostics go; an empty sink restores stderr.
void setDiagnosticSink(DiagnosticSink sink);

}  // namespace dl
