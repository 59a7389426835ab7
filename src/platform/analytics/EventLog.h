#pragma once
// The game's analytics service: every custom event is kept for the driver
// (`takeNew`) and appended to `events.sqlite3` in the data folder, stamped
// with the time and this run's session id.
//
// Writing happens on a thread of its own: `customEvent` only queues the row,
// so a frame never waits for the disk. A log that cannot be opened, or a
// write that fails, is reported once (on the game's thread, through the
// report callback) and the game goes on; events that could not be written
// stay queued and are tried again with the next write.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"

namespace dl {

class Engine;
namespace analytics {
class EventWriter;
}

// One human-readable line per problem.
using AnalyticsReport = std::function<void(const std::string&)>;

class EventLog final : public Analytics {
public:
    static constexpr const char* kFileName = "events.sqlite3";
    // Events kept for the driver, and events kept for a retry, at most.
    static constexpr std::size_t kMaxKept = 10000;

    // Opens (or creates) the log in `dataDir`, creating the folder. Never
    // fails: when the file cannot be used it reports once and keeps events
    // for `takeNew` only. `report` is only called on the thread that calls
    // `open`, `customEvent`, `takeNew`, `flush` and `deliverReports`.
    static std::shared_ptr<EventLog> open(const std::filesystem::path& dataDir, AnalyticsReport report = {});
    // A log without a file (tests, tools).
    static std::shared_ptr<EventLog> memoryOnly();

    // Writes what is still queued, then stops the writer thread.
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void customEvent(const std::string& name, const AnalyticsParams& params) override;
    std::vector<AnalyticsEvent> takeNew() override;

    // Waits until every event sent so far has been written or has failed,
    // then delivers reports. For tools and tests; the game never waits.
    void flush();
    // Passes problems found by the writer thread to the report callback.
    void deliverReports();

    const std::string& session() const { return session_; }
    // The database file; empty when events are not being saved.
    std::filesystem::path file() const { return writer_ ? file_ : std::filesystem::path{}; }

private:
    EventLog(std::filesystem::path file, std::unique_ptr<analytics::EventWriter> writer, AnalyticsReport report);

    const std::string session_;
    const std::filesystem::path file_;
    AnalyticsReport report_;
    std::deque<AnalyticsEvent> unread_;
    std::unique_ptr<analytics::EventWriter> writer_;  // null: events are not saved
};

// Opens the event log in `dataDir` and provides it as the engine's
// `Analytics`; problems go to the engine's log as errors.
std::shared_ptr<EventLog> installAnalytics(Engine& engine, const std::filesystem::path& dataDir);

// `dustline events`: prints the stored events of `dataDir`, one a line:
// time (UTC), session, name and params as JSON, separated by tabs. Returns
// the process exit code; problems go to `err`.
int printEvents(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace dl
