// `dustline events`: the stored analytics events, one a line.

#include <cstdint>
#include <ctime>
#include <ostream>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/analytics/EventFile.h"
#include "platform/analytics/EventLog.h"
#include "platform/text/Utf8.h"

namespace dl {
namespace {

// 2024-05-01T12:00:00.123Z
std::string utcTime(std::int64_t ms) {
    if (ms < 0) return std::to_string(ms);
    try {
        const auto seconds = static_cast<std::time_t>(ms / 1000);
        return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(seconds), ms % 1000);
    } catch (...) {  // a time gmtime cannot express
        return std::to_string(ms);
    }
}

// Stored text is printed so that it cannot steer a terminal: control
// characters (tab and newline too, which separate the fields and the events)
// and bidirectional controls are written as \u00XX escapes, bytes that are
// not UTF-8 as \xXX.
std::string oneField(const std::string& stored) {
    std::string out;
    text::Utf8Reader reader(stored);
    const char* at = stored.data();  // the first byte not yet written
    while (true) {
        const auto c = reader.next();
        // The bytes the reader skipped before this character are malformed.
        const char* next = c ? c->bytes.data() : stored.data() + stored.size();
        for (; at < next; ++at) out += fmt::format("\\x{:02X}", static_cast<unsigned char>(*at));
        if (!c) break;
        if (text::isControl(c->value) || text::isBidiControl(c->value))
            out += fmt::format("\\u{:04X}", static_cast<std::uint32_t>(c->value));
        else
            out += c->bytes;
        at += c->bytes.size();
    }
    return out;
}

}  // namespace

int printEvents(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    const std::filesystem::path file = dataDir / EventLog::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "dustline: no event log at " << file.string() << '\n';
        return ec ? 1 : 0;
    }
    std::string why;
    const bool ok = analytics::readEvents(
        file,
        [&](const analytics::EventRow& row) {
            out << utcTime(row.timeMs) << '\t' << oneField(row.session) << '\t' << oneField(row.name) << '\t'
                << oneField(row.params) << '\n';
        },
        why);
    if (ok) return 0;
    err << "dustline: cannot read the event log " << file.string() << " (" << why << ")\n";
    return 1;
}

}  // namespace dl
