#pragma once
// The event log's SQLite file: one table of rows (time, session, name,
// params as JSON), appended in batches by the writer thread and read back
// by `dustline events`. The connection is opened in WAL mode with
// synchronous=NORMAL, so a committed batch survives the process being killed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/SqliteHandle.h"

namespace dl::analytics {

struct EventRow {
    std::int64_t timeMs = 0;  // milliseconds since 1970-01-01 UTC
    std::string session;
    std::string name;
    std::string params;  // a JSON object
};

class EventFile {
public:
    // Opens or creates `file`; null with `why` set when it cannot be used.
    static std::unique_ptr<EventFile> open(const std::filesystem::path& file, std::string& why);

    // Appends every row in one transaction. Empty on success, else the reason.
    std::string append(const std::vector<EventRow>& rows);

private:
    EventFile(store::DbHandle db, store::StmtHandle insert);
    store::DbHandle db_;
    store::StmtHandle insert_;
};

// Calls `row` for every stored event, oldest first, opening `file` read-only.
// False with `why` set when the file cannot be read.
bool readEvents(const std::filesystem::path& file, const std::function<void(const EventRow&)>& row,
                std::string& why);

}  // namespace dl::analytics
