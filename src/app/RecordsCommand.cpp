#include "app/RecordsCommand.h"

#include <cmath>
#include <ostream>

#include <fmt/format.h>

#include "data/Records.h"
#include "platform/text/Utf8.h"

namespace dl {

// "level 3 (One vs One): best time 1:12.34 (72.34 s), best score 1234, set 2026-12-24";
// stored text is escaped, so a damaged or forged record cannot steer the
// terminal or forge a line.
int printRecords(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::vector<LevelRecord> records = readRecords(dataDir, error);
    if (!error.empty()) {
        err << fmt::format("dustline records: cannot read the records in {} ({})\n", dataDir.string(), error);
        return 1;
    }
    for (const LevelRecord& r : records) {
        out << fmt::format("level {} ({}): best time {} ({:.2f} s), best score {}, set {}\n", r.level,
                           r.mode.empty() ? "?" : text::printable(r.mode), r.bestTime > 0.f ? recordTime(r.bestTime) : "none",
                           std::llround(double{r.bestTime} * 100.0) / 100.0, r.bestScore, r.date.empty() ? "on an unknown day" : text::printable(r.date));
    }
    if (records.empty()) err << fmt::format("dustline records: no records yet in {}\n", dataDir.string());
    out.flush();
    return 0;
}

}  // namespace dl
