#pragma once
// Opening the preference store's SQLite file: the checks that tell a file
// that is not a store from one that cannot be read or written just now, the
// loading of its rows, and moving a file that is not a store aside.
//
// Each row carries a CRC-32 of its key, type and value (Checksum.h). A row
// whose sum does not match is never loaded: where the file can be written it
// moves to the table prefs_damaged, with the time it was found, for a person
// to look at; either way the key reads as absent and is reported. Rows
// without a sum (older files, an older game) load as before.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/store/SqliteHandle.h"

namespace dl::store {

// Alternative order matches PrefType.
using Value = std::variant<std::int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

enum class Fault {
    None,
    Damaged,      // not a store: move it aside, start afresh
    Unavailable,  // the system refuses for now (locked, read-only, full, I/O): leave the file be
};

// Why saving does not work, in the terms the player is told.
enum class Cause { None, Full, ReadOnly, Busy, InUse, Io, Unreadable, NoFolder, Other };

// The player's line for a cause: "Progress cannot be saved: the disk is full".
std::string playerLine(Cause cause);
// The cause behind a failed SQLite call on `db` (null: from `rc` alone).
Cause causeOf(sqlite3* db, int rc);

struct Attempt {
    Fault fault = Fault::None;
    Cause cause = Cause::None;
    std::string why;  // one line, for the report
    DbHandle db;
    StmtHandle upsert;
    ValueMap values;      // what could be read, even when a later step failed
    bool loaded = false;  // `values` are the whole file (or there is no file)
    bool wal = false;
    std::vector<std::string> damaged;   // keys whose sum did not match, left out of `values`
    std::vector<std::string> unsummed;  // keys loaded from rows without a sum
    bool sumColumn = false;             // loading found the checksum column
    bool setAside = false;              // the damaged rows moved to prefs_damaged
    std::string asideFailure;           // why they stayed in prefs, if moving them failed
};

// Opens `file` to read and write: checks it, loads it, prepares the upsert.
// On failure `db` is closed and `fault` says what to do about it.
Attempt openFile(const std::filesystem::path& file);
// Loads the values of a file that cannot be written, touching nothing.
Attempt readValues(const std::filesystem::path& file);

// Renames `file` (and its -wal, -shm, -journal) to
// `<file>.damaged-YYYYMMDD-HHMMSS[-N]`, never over anything that exists.
// Returns the new name, or empty with `error` set.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error);

// SQLite's messages (quick_check's especially) can span lines; reports are one line.
std::string oneLine(std::string text);
// The file as SQLite's URI for reading it as it stands on the disk
// (immutable: no lock, no log, no side files to make).
std::string asItStandsUri(const std::filesystem::path& file);

// Binds `value` as parameter 3 of the upsert.
void bindValue(sqlite3_stmt* st, const Value& value);
// Binds key, type, value and their sum: the upsert's four parameters.
void bindRow(sqlite3_stmt* st, std::string_view key, const Value& value);
// The sum a row of `key` holding `value` carries.
std::uint32_t checksumOf(std::string_view key, const Value& value);
// The one line that says which values of `file` were damaged and what
// became of them (`a.damaged` must not be empty).
std::string damageLine(const std::filesystem::path& file, const Attempt& a);
// SQLite treats a null pointer as NULL, even with a length of zero.
inline const char* textOrEmpty(std::string_view text) { return text.data() ? text.data() : ""; }

// How long a write waits for another connection's write lock. Opening may
// wait longer, as start-up does not stall a frame.
constexpr int kWriteBusyMs = 10;
// The same for the store's writer thread, which stalls no frame: as long as
// the records' own connection waits for it, so neither gives up on the other.
constexpr int kWriterThreadBusyMs = 250;

constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, type, value, checksum) VALUES(?1, ?2, ?3, ?4)";
// Where rows whose sum does not match are kept: prefs' columns and when.
constexpr const char* kDamagedTable = "prefs_damaged";

}  // namespace dl::store
