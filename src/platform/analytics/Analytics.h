#pragma once
// Analytics: custom events of a name and text-keyed parameters (text or
// integer values), kept durably in a local event log. Components reach it
// with `engine().service<Analytics>()`.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace dl {

using AnalyticsValue = std::variant<std::string, std::int64_t>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Records the event; never blocks a frame for long and never throws.
    virtual void customEvent(const std::string& name, const AnalyticsParams& params) = 0;
    // Events sent since the last call (the driver's `events`).
    virtual std::vector<AnalyticsEvent> takeNew() = 0;
};

}  // namespace dl
