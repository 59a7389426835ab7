#include "platform/store/RecordTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fmt/std.h>

#include "platform/store/Checksum.h"
#include "platform/store/SqliteHandle.h"
#include "platform/store/StoreFile.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using store::kChecksumColumn;
using store::StmtHandle;
using Rows = std::map<std::string, Cells, std::less<>>;

// A write waits this long for the preferences' own connection (or another
// process) to let go of the file; rows are written at a race's end, not
// in the middle of one.
constexpr int kBusyMs = 200;

// Table and column names are spliced into SQL text, since SQLite binds only values, so nothing
// that needs quoting may pass. An empty name fails too. The explicit ASCII ranges keep the answer
// independent of the locale.
bool plainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The key comes first, so columns_[i] matches parameter ?(i + 2) in the insert: {"ms", "stars"}
// gives "key, ms, stars".
std::string columnList(const std::vector<std::string>& columns) {
    std::string out = "key";
    for (const std::string& c : columns) out += ", " + c;
    return out;
}

// `name` as an SQL identifier, whatever it holds.
std::string sqlName(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Where a table's rows whose checksum does not match are kept.
std::string damagedTable(std::string_view name) { return fmt::format("{}_damaged", name); }

// A row's sum: its key, then each cell that holds something with its
// column's name, in the order of the names. Cells that hold nothing count
// for nothing, so a column added since (NULL in every older row) leaves the
// older rows' sums as they were, and the sum does not depend on the order
// the columns were made in.
std::uint32_t rowSum(std::string_view key, std::vector<std::pair<std::string_view, const Cell*>> cells) {
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    store::Crc32 sum;
    sum.text(key);
    for (const auto& [column, cell] : cells) {
        if (const auto* i = std::get_if<std::int64_t>(cell)) {
            sum.text(column).byte(1).u64(static_cast<std::uint64_t>(*i));
        } else if (const auto* d = std::get_if<double>(cell)) {
            if (!std::isnan(*d))
                sum.text(column).byte(2).u64(std::bit_cast<std::uint64_t>(*d));  // NaN is stored as NULL
        } else if (const auto* text = std::get_if<std::string>(cell)) {
            sum.text(column).byte(3).text(*text);
        }
    }
    return sum.value();
}

std::uint32_t rowSum(std::string_view key, const std::vector<std::string>& columns, const Cells& cells) {
    std::vector<std::pair<std::string_view, const Cell*>> named;
    for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) named.emplace_back(columns[i], &cells[i]);
    return rowSum(key, std::move(named));
}

// A failed prepare gives an empty handle and leaves the reason on the connection, where callers
// fetch it with sqlite3_errmsg.
StmtHandle prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return StmtHandle{};
    return StmtHandle{raw};
}

// The stored type of each value decides the alternative, not a declared column type, so one column
// may give different types in different rows.
Cell cellFrom(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(st, column);
        case SQLITE_FLOAT: return sqlite3_column_double(st, column);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            // The byte count is asked for after the text, so it measures the UTF-8 form, and
            // passing it explicitly keeps any NUL inside the text.
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
        }
        // NULL and blobs both read as nothing.
        default: return std::monostate{};
    }
}

// Bindings survive sqlite3_reset, so an empty cell has to bind NULL explicitly; otherwise the
// previous row's value would be written again in this one.
void bindCell(sqlite3_stmt* st, int index, const Cell& cell) {
    if (const auto* i = std::get_if<std::int64_t>(&cell)) sqlite3_bind_int64(st, index, *i);
    else if (const auto* d = std::get_if<double>(&cell)) sqlite3_bind_double(st, index, *d);
    else if (const auto* s = std::get_if<std::string>(&cell))
        sqlite3_bind_text64(st, index, store::textOrEmpty(*s), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else sqlite3_bind_null(st, index);
}

// Whether table `name` exists; a file SQLite cannot read says why.
bool tableExists(sqlite3* db, std::string_view name, std::string& why) {
    StmtHandle st = prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    // Starting from an error makes a failed prepare take the same path as a failed step. `why`
    // stays untouched when the table is merely absent, and readRows tells the two cases apart by
    // that.
    int rc = SQLITE_ERROR;
    if (st) {
        sqlite3_bind_text64(st.get(), 1, store::textOrEmpty(name), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc = sqlite3_step(st.get());
    }
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) why = store::oneLine(sqlite3_errmsg(db));
    return false;
}

// The columns of `name` that exist; a missing one reads as nothing.
std::vector<std::string> presentColumns(sqlite3* db, std::string_view name, bool* keyed = nullptr) {
    std::vector<std::string> out;
    if (keyed) *keyed = false;
    // In each result row, column 1 is the column's name and column 5 its 1-based place in the
    // primary key, 0 when it is not part of it. A failed prepare gives an empty list and leaves
    // `keyed` false.
    StmtHandle st = prepare(db, fmt::format("PRAGMA table_info({})", name));
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        if (!c) continue;
        out.emplace_back(c);
        // A table keyed otherwise (made by someone else) would take a write as a new row.
        if (keyed && out.back() == "key") *keyed = sqlite3_column_int(st.get(), 5) == 1;
    }
    return out;
}

// What reading a table found besides its rows.
struct Found {
    std::vector<std::string> damaged;   // keys whose sum did not match, left out
    std::vector<std::string> unsummed;  // keys of rows without a sum
};

// Whether the row `st` is on (key, `columns`, checksum, then `extra`) holds
// the sum it carries. The columns a newer game added (`extra`) count too.
bool sumHolds(sqlite3_stmt* st, std::string_view key, const std::vector<std::string>& columns, const Cells& cells,
              const std::vector<std::string>& extra) {
    const int sumAt = static_cast<int>(columns.size() + 1);
    if (sqlite3_column_type(st, sumAt) != SQLITE_INTEGER) return false;
    Cells more;
    for (std::size_t i = 0; i < extra.size(); ++i) more.push_back(cellFrom(st, sumAt + 1 + static_cast<int>(i)));
    std::vector<std::pair<std::string_view, const Cell*>> named;
    for (std::size_t i = 0; i < columns.size(); ++i) named.emplace_back(columns[i], &cells[i]);
    for (std::size_t i = 0; i < extra.size(); ++i) named.emplace_back(extra[i], &more[i]);
    return sqlite3_column_int64(st, sumAt) == std::int64_t{rowSum(key, std::move(named))};
}

// Reads every row of `name`; false with `why` set when a step fails. A row
// whose sum does not match is left out and named in `found`.
bool readRows(sqlite3* db, std::string_view name, const std::vector<std::string>& columns, Rows& out, std::string& why,
              Found& found) {
    if (!tableExists(db, name, why)) return why.empty();
    const std::vector<std::string> present = presentColumns(db, name);
    const auto has = [&](std::string_view c) { return std::find(present.begin(), present.end(), c) != present.end(); };
    std::string select = "key";
    for (const std::string& c : columns) select += ", " + (has(c) ? c : std::string("NULL"));
    select += has(kChecksumColumn) ? fmt::format(", {}", kChecksumColumn) : ", NULL";
    std::vector<std::string> extra;
    for (const std::string& c : present) {
        if (c == "key" || c == kChecksumColumn || std::find(columns.begin(), columns.end(), c) != columns.end())
            continue;
        extra.push_back(c);
        select += ", " + sqlName(c);  // made by another game: any name
    }
    StmtHandle st = prepare(db, fmt::format("SELECT {} FROM {}", select, name));
    if (!st) {
        why = store::oneLine(sqlite3_errmsg(db));
        return false;
    }
    const int sumAt = static_cast<int>(columns.size() + 1);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        Cell key = cellFrom(st.get(), 0);
        const auto* text = std::get_if<std::string>(&key);
        if (!text) continue;  // a key that is not text was not written by us
        Cells cells;
        for (std::size_t i = 0; i < columns.size(); ++i) cells.push_back(cellFrom(st.get(), static_cast<int>(i + 1)));
        if (sqlite3_column_type(st.get(), sumAt) == SQLITE_NULL) {
            found.unsummed.push_back(*text);
        } else if (!sumHolds(st.get(), *text, columns, cells, extra)) {
            found.damaged.push_back(*text);
            continue;
        }
        out.insert_or_assign(*text, std::move(cells));
    }
    if (rc != SQLITE_DONE) {
        why = store::oneLine(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// Moves the rows of `keys` into the table's _damaged table, with when they
// were found (UTC), in one transaction; the SQLite message when that fails.
std::string setAside(sqlite3* db, std::string_view name, const std::vector<std::string>& columns,
                     const std::vector<std::string>& keys) {
    const std::string aside = damagedTable(name);
    std::vector<std::string> kept = columns;
    kept.push_back(kChecksumColumn);
    const std::string list = columnList(kept);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, fmt::format("CREATE TABLE IF NOT EXISTS {}({}, found TEXT)", aside, list).c_str(),
                          nullptr, nullptr, nullptr);
    }
    // A table set aside by an older game may lack columns added since.
    const std::vector<std::string> present = presentColumns(db, aside);
    for (const std::string& c : kept) {
        if (rc == SQLITE_OK && std::find(present.begin(), present.end(), c) == present.end())
            rc = sqlite3_exec(db, fmt::format("ALTER TABLE {} ADD COLUMN {}", aside, c).c_str(), nullptr, nullptr,
                              nullptr);
    }
    StmtHandle copy = prepare(db, fmt::format("INSERT INTO {0}({1}, found) SELECT {1}, strftime('%Y-%m-%d %H:%M:%S', "
                                              "'now') FROM {2} WHERE key = ?1",
                                              aside, list, name));
    StmtHandle drop = prepare(db, fmt::format("DELETE FROM {} WHERE key = ?1", name));
    if (rc == SQLITE_OK && (!copy || !drop)) rc = SQLITE_ERROR;
    for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
        for (sqlite3_stmt* step : {copy.get(), drop.get()}) {
            sqlite3_bind_text64(step, 1, store::textOrEmpty(*it), it->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            rc = sqlite3_step(step);
            sqlite3_reset(step);
            if (rc != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    std::string why = store::oneLine(sqlite3_errmsg(db));
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return why.empty() ? "unknown error" : why;
}

// The one line that names the damaged rows of `name` and what became of them.
std::string damageLine(const fs::path& file, std::string_view name, const std::vector<std::string>& keys,
                       const std::string& asideFailure) {
    constexpr std::size_t kKeysNamed = 3;
    std::string named;
    for (std::size_t i = 0; i < std::min(keys.size(), kKeysNamed); ++i)
        named += fmt::format("{}'{}'", i == 0 ? "" : ", ", keys[i]);
    if (keys.size() > kKeysNamed) named += fmt::format(" and {} more", keys.size() - kKeysNamed);
    const bool one = keys.size() == 1;
    const std::string fate =
        asideFailure.empty() ? fmt::format("{} set aside in table {}", one ? "it was" : "they were", damagedTable(name))
                             : fmt::format("{} left where {} ({})", one ? "it is" : "they are",
                                           one ? "it is" : "they are", asideFailure);
    std::string line = fmt::format("The row{} {} of table {} in {} {} damaged ({} not match): {}, and {} as absent.",
                                   one ? "" : "s", named, name, file, one ? "is" : "are",
                                   one ? "its checksum does" : "their checksums do", fate, one ? "reads" : "read");
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

}  // namespace

RecordTable::RecordTable(fs::path file, std::string name, std::vector<std::string> columns, StoreReport report)
    : file_(std::move(file)), name_(std::move(name)), columns_(std::move(columns)), report_(std::move(report)) {}

RecordTable::~RecordTable() {
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<RecordTable> RecordTable::open(const fs::path& file, std::string name,
                                               std::vector<std::string> columns, StoreReport report) {
    try {
        const bool named = plainName(name) && std::all_of(columns.begin(), columns.end(), [](const std::string& c) {
                               return plainName(c) && c != kChecksumColumn;
                           });
        std::unique_ptr<RecordTable> t(new RecordTable(file, std::move(name), std::move(columns), std::move(report)));
        if (!named) {
            t->say(fmt::format("Table \"{}\" has a name SQLite would need quoted; its rows are kept in memory only.",
                               t->name_));
            t->persistent_ = true;  // its writes are not saved, and say so
            return t;
        }
        if (file.empty()) return t;
        t->persistent_ = true;
        if (!t->connect() || !t->load()) {
            if (t->db_) sqlite3_close_v2(std::exchange(t->db_, nullptr));
        }
        return t;
    } catch (...) {  // out of memory while opening
        return nullptr;
    }
}

bool RecordTable::connect() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    db_ = raw;
    std::string why;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyMs);
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_,
                          fmt::format("CREATE TABLE IF NOT EXISTS {}(key TEXT PRIMARY KEY NOT NULL{}{}, {} INTEGER) "
                                      "WITHOUT ROWID",
                                      name_, columns_.empty() ? "" : ", ", fmt::join(columns_, ", "), kChecksumColumn)
                              .c_str(),
                          nullptr, nullptr, nullptr);
    }
    // A table from an older game may lack columns added since, its checksum among them.
    bool keyed = false;
    if (rc == SQLITE_OK) {
        const std::vector<std::string> present = presentColumns(db_, name_, &keyed);
        std::vector<std::string> wanted = columns_;
        wanted.push_back(kChecksumColumn);
        for (const std::string& c : wanted)
            if (keyed && rc == SQLITE_OK && std::find(present.begin(), present.end(), c) == present.end())
                rc = sqlite3_exec(db_, fmt::format("ALTER TABLE {} ADD COLUMN {}", name_, c).c_str(), nullptr,
                                  nullptr, nullptr);
    }
    if (rc == SQLITE_OK && keyed) return true;
    if (rc != SQLITE_OK) why = db_ ? store::oneLine(sqlite3_errmsg(db_)) : sqlite3_errstr(rc);
    else why = "a table of that name not keyed by its key column";
    say(fmt::format("Cannot open table {} in {} ({}); its rows are kept in memory only this session.", name_, file_,
                    why));
    return false;
}

bool RecordTable::load() {
    std::string why;
    Found found;
    if (readRows(db_, name_, columns_, rows_, why, found)) {
        unsummed_.insert(found.unsummed.begin(), found.unsummed.end());
        if (!found.damaged.empty())
            say(damageLine(file_, name_, found.damaged, setAside(db_, name_, columns_, found.damaged)));
        return true;
    }
    say(fmt::format("Cannot read table {} in {} ({}); its rows are kept in memory only this session.", name_, file_,
                    why));
    return false;
}

// The map's transparent comparison finds a string_view without building a string. The caller gets
// a copy, which later writes do not change.
std::optional<Cells> RecordTable::get(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
}

std::vector<KeyedRow> RecordTable::rows() const {
    std::vector<KeyedRow> out;
    try {
        for (const auto& [key, cells] : rows_) out.push_back({key, cells});
    } catch (...) {
        return {};
    }
    return out;
}

bool RecordTable::put(std::string_view key, Cells cells) {
    try {
        // Every row in memory gets exactly one cell per column: with three columns, two cells gain
        // an empty third and a fourth would be cut. saveWaiting relies on this to bind every
        // parameter.
        cells.resize(columns_.size());
        rows_.insert_or_assign(std::string(key), std::move(cells));
        if (!persistent_) return true;
        // Queued before the save is tried, so a failure leaves it waiting. Writing the same key
        // twice queues it once, and the save takes the latest cells from rows_.
        unsaved_.emplace(key);
        std::string why = "the table could not be opened";
        if (db_ && saveWaiting(why)) return true;
        say(fmt::format("Cannot save row {} of table {} to {} ({}); it stays in effect this session.", key, name_,
                        file_, why));
        return false;
    } catch (...) {  // out of memory: the write is dropped
        return false;
    }
}

// Every row waiting since a failed write goes with this one, in one transaction.
bool RecordTable::saveWaiting(std::string& why) {
    std::vector<std::string> written = columns_;
    written.push_back(kChecksumColumn);
    const std::string sql = fmt::format("INSERT OR REPLACE INTO {}({}) VALUES(?1{})", name_, columnList(written), [&] {
        std::string marks;
        for (std::size_t i = 0; i < written.size(); ++i) marks += fmt::format(", ?{}", i + 2);
        return marks;
    }());
    // Rows loaded without a sum are written again as they are, to gain one.
    std::set<std::string, std::less<>> keys = unsaved_;
    keys.insert(unsummed_.begin(), unsummed_.end());
    StmtHandle st = prepare(db_, sql);
    int rc = st ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : sqlite3_errcode(db_);
    for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
        auto row = rows_.find(*it);
        if (row == rows_.end()) continue;
        sqlite3_bind_text64(st.get(), 1, store::textOrEmpty(*it), it->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        for (std::size_t i = 0; i < row->second.size(); ++i) bindCell(st.get(), static_cast<int>(i + 2), row->second[i]);
        sqlite3_bind_int64(st.get(), static_cast<int>(written.size() + 1),
                           std::int64_t{rowSum(*it, columns_, row->second)});
        rc = sqlite3_step(st.get());
        sqlite3_reset(st.get());
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        unsaved_.clear();
        unsummed_.clear();
        return true;
    }
    why = store::oneLine(sqlite3_errmsg(db_));
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void RecordTable::say(const std::string& line) const {
    try {
        if (report_) report_(line);
        else std::fprintf(stderr, "dustline: %s\n", line.c_str());
    } catch (...) {  // a failing reporter must not take the table down with it
    }
}

namespace {

// The table's rows from the file opened read-only, or as it stands on the
// disk (`asItStands`: SQLite's immutable open, no side files).
bool readFile(const fs::path& file, bool asItStands, std::string_view name, const std::vector<std::string>& columns,
              Rows& rows, std::string& why) {
    const std::string path = asItStands ? store::asItStandsUri(file) : file.string();
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (asItStands ? SQLITE_OPEN_URI : 0);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    store::DbHandle db(raw);
    if (rc != SQLITE_OK) {
        why = raw ? store::oneLine(sqlite3_errmsg(raw)) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db.get(), kBusyMs);
    Found found;  // damaged rows are left out; the game itself reports them
    return readRows(db.get(), name, columns, rows, why, found);
}

}  // namespace

std::vector<KeyedRow> RecordTable::read(const fs::path& file, std::string_view name,
                                        const std::vector<std::string>& columns, std::string& error) {
    std::vector<KeyedRow> out;
    try {
        std::error_code ec;
        if (!fs::exists(file, ec)) return out;
        // A pipe or a device would block the read for ever.
        if (!fs::is_regular_file(file, ec)) {
            error = "not a regular file; move it aside";
            return out;
        }
        if (!plainName(name) || !std::all_of(columns.begin(), columns.end(), plainName)) {
            error = fmt::format("\"{}\" is no table name", name);
            return out;
        }
        std::map<std::string, Cells, std::less<>> rows;
        std::string why;
        if (!readFile(file, false, name, columns, rows, why)) {
            // A read-only folder may not let SQLite make the log's side
            // files; with no log to apply, the file alone holds every row.
            const auto logSize = fs::file_size(file.string() + "-wal", ec);
            std::string also;
            if ((!ec && logSize > 0) || !readFile(file, true, name, columns, rows, also)) {
                error = why;
                return out;
            }
        }
        for (auto& [key, cells] : rows) out.push_back({key, std::move(cells)});
    } catch (...) {
        error = "out of memory";
    }
    return out;
}

}  // namespace dl
