/*
 * Gives each event two ways out: a copy in memory until takeNew collects it and, if there is a
 * writer, a row with its parameters as JSON for the writer thread. Problems come back the other
 * way as lines of text, which deliverReports fetches and passes on in the caller's thread. Sending
 * an event, collecting events, flushing and the frame-start hook all do that. A log without a
 * writer works the same way but saves nothing.
 */
#include "platform/analytics/EventLog.h"

#include <chrono>
#include <random>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/analytics/EventFile.h"
#include "platform/analytics/EventWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using analytics::EventFile;
using analytics::EventRow;
using analytics::EventWriter;

// With no report callback the line goes to the diagnostic output.
void send(const AnalyticsReport& report, const std::string& line) noexcept {
    try {
        if (report) report(line);
        else diagnostic(LogLevel::Error, line);
    } catch (...) {  // a failing reporter must not take the game down with it
    }
}

// 64 random bits in hex: tells one run's events from another's.
std::string makeSession() {
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        // Each draw gives 32 bits. The first is widened before the shift, since shifting a 32-bit
        // value by 32 is undefined.
        bits = (std::uint64_t{device()} << 32) ^ device();
    } catch (...) {  // no entropy source: the clock and the process id will do
        // The low 16 bits of the process id land on top, which helps to separate two processes
        // started at the same moment.
        bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(os::processId()) << 48);
    }
    // Padded to 16 digits: 255 gives 00000000000000ff.
    return fmt::format("{:016x}", bits);
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string paramsJson(const AnalyticsParams& params) {
    // Made an object explicitly, so an event without parameters gives {} and not null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : params)
        std::visit([&, &key = key](const auto& v) { object[key] = v; }, value);
    // An indent of -1 keeps the JSON on one line. Invalid UTF-8 is replaced; the default handler
    // would throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::shared_ptr<EventLog> EventLog::open(const fs::path& dataDir, AnalyticsReport report) {
    const fs::path file = dataDir / kFileName;
    const char* notSaved = "analytics events are not saved this session";
    try {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        // Holds the folder's error if there is one; otherwise EventFile::open fills it in on
        // failure.
        std::string why = ec.message();
        std::unique_ptr<EventFile> db = ec ? nullptr : EventFile::open(file, why);
        if (!db) send(report, fmt::format("Cannot open the event log {} ({}); {}.", file.string(), why, notSaved));
        // Without a database the writer stays null and the log still works in memory.
        auto writer = db ? std::make_unique<EventWriter>(file, std::move(db), kMaxKept) : nullptr;
        return std::shared_ptr<EventLog>(new EventLog(file, std::move(writer), std::move(report)));
    } catch (...) {  // out of memory, or no thread to write with
        send(report, fmt::format("Cannot start the event log; {}.", notSaved));
        return memoryOnly();
    }
}

std::shared_ptr<EventLog> EventLog::memoryOnly() {
    return std::shared_ptr<EventLog>(new EventLog({}, nullptr, {}));
}

EventLog::EventLog(fs::path file, std::unique_ptr<EventWriter> writer, AnalyticsReport report)
    : session_(makeSession()), file_(std::move(file)), report_(std::move(report)), writer_(std::move(writer)) {}

// Defined here because the header only declares EventWriter, and unique_ptr needs the full type to
// destroy it.
EventLog::~EventLog() = default;

void EventLog::customEvent(const std::string& name, const AnalyticsParams& params) {
    try {
        // At the limit the oldest event makes room: the 10001st uncollected event pushes out the
        // first.
        if (unread_.size() >= kMaxKept) unread_.pop_front();
        unread_.push_back(AnalyticsEvent{name, params});
        // The time is taken now, so a row written late or retried still carries the moment of the
        // event.
        if (writer_) writer_->push(EventRow{nowMs(), session_, name, paramsJson(params)});
    } catch (...) {  // out of memory: the event is dropped, the game goes on
    }
    deliverReports();
}

std::vector<AnalyticsEvent> EventLog::takeNew() {
    deliverReports();
    std::vector<AnalyticsEvent> out(std::make_move_iterator(unread_.begin()),
                                    std::make_move_iterator(unread_.end()));
    // Moving out leaves emptied elements in the deque, which must go too.
    unread_.clear();
    return out;
}

void EventLog::flush() {
    // Flushed first, so a failure of that very write is among the reports delivered next.
    if (writer_) writer_->flush();
    deliverReports();
}

void EventLog::deliverReports() {
    if (!writer_) return;
    try {
        // Taking the reports also removes them, so a line is not sent twice.
        for (const std::string& line : writer_->takeReports()) send(report_, line);
    } catch (...) {
    }
}

std::shared_ptr<EventLog> installAnalytics(Engine& engine, const fs::path& dataDir) {
    // The callback keeps a reference to the engine, so the engine must outlive every use of the
    // log.
    auto log = EventLog::open(dataDir, [&engine](const std::string& line) { engine.log().error(line); });
    engine.provide<Analytics>(log);
    // Brings failures to the log even in frames where the game sends no event.
    engine.onFrameStart([log](Engine&) { log->deliverReports(); });
    return log;
}

}  // namespace dl
