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
    // A negative remainder would spoil the three-digit milliseconds, so times before 1970 are
    // printed as the plain number.
    if (ms < 0) return std::to_string(ms);
    try {
        // 1714564800123 splits into 1714564800 seconds, which is 2024-05-01T12:00:00, and a
        // remainder of 123, padded to three digits.
        const auto seconds = static_cast<std::time_t>(ms / 1000);
        return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(seconds), ms % 1000);
    } catch (...) {  // a time gmtime cannot express
        return std::to_string(ms);
    }
}

}  // namespace

int printEvents(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    const std::filesystem::path file = dataDir / EventLog::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "dustline: no event log at " << file.string() << '\n';
        // A log that does not exist yet counts as success; 1 is returned only when the check
        // itself failed.
        return ec ? 1 : 0;
    }
    std::string why;
    const bool ok = analytics::readEvents(
        file,
        [&](const analytics::EventRow& row) {
            out << utcTime(row.timeMs) << '\t' << text::printable(row.session) << '\t' << text::printable(row.name) << '\t'
                << text::printable(row.params) << '\n';
        },
        why);
    if (ok) return 0;
    // Lines printed before a read failure remain in the output, so only the exit code and this
    // message show that the list is incomplete.
    err << "dustline: cannot read the event log " << file.string() << " (" << why << ")\n";
    return 1;
}

}  // namespace dl
