#pragma once
// A small table of keyed rows in an SQLite file: each row is a text key and
// the same named columns, each holding an integer, a real, a text or
// nothing. It lives beside the preferences, in their file, on a connection
// of its own; the game keeps things there that are rows rather than single
// values (a best result per level, say).
//
// Reads come from an in-memory copy loaded at open. Each write is one
// transaction. No operation throws. A file that cannot be opened leaves the
// table in memory for the session, said in one line; a write that fails
// keeps the row readable, answers false, is said in one line, and is tried
// again with the next write.
//
// Each row carries a CRC-32 of its key and cells in a `checksum` column (so
// no column of the table may be called that). A row whose sum does not
// match is left out at open, moved to the table <name>_damaged with the time
// it was found, and said in one line; rows without a sum (older files, an
// edit that cleared the sum on purpose) are trusted, and gain one with the
// next write.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/PreferenceStore.h"

struct sqlite3;

namespace dl {

using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;
using Cells = std::vector<Cell>;  // in the table's column order

struct KeyedRow {
    std::string key;
    Cells cells;
};

class RecordTable {
public:
    // Opens (creating) table `name` with `columns` in `file`; columns that an
    // older table lacks are added. An empty `file` keeps the rows in memory
    // only, by design (tests, tools). Names are letters, digits and '_'.
    static std::unique_ptr<RecordTable> open(const std::filesystem::path& file, std::string name,
                                             std::vector<std::string> columns, StoreReport report = {});

    // The rows of table `name` in `file`, sorted by key, read without
    // writing anything (for tools while a game may be running). A missing
    // file or table has no rows; `error` is set when the file cannot be read.
    // Rows whose checksum does not match are left out.
    static std::vector<KeyedRow> read(const std::filesystem::path& file, std::string_view name,
                                      const std::vector<std::string>& columns, std::string& error);

    ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // The row of `key`, as last written this session or loaded at open.
    std::optional<Cells> get(std::string_view key) const;
    // Every row, sorted by key.
    std::vector<KeyedRow> rows() const;
    // Writes the row (missing cells are nothing, extra ones are dropped).
    // True when it reached the file (always, for a table in memory by design).
    bool put(std::string_view key, Cells cells);

    const std::vector<std::string>& columns() const { return columns_; }

private:
    RecordTable(std::filesystem::path file, std::string name, std::vector<std::string> columns, StoreReport report);
    bool connect();
    bool load();
    bool saveWaiting(std::string& why);
    void say(const std::string& line) const;

    std::filesystem::path file_;
    std::string name_;
    std::vector<std::string> columns_;
    StoreReport report_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::map<std::string, Cells, std::less<>> rows_;
    std::set<std::string, std::less<>> unsaved_;
    std::set<std::string, std::less<>> unsummed_;  // loaded without a sum: written with the next write
};

}  // namespace dl
