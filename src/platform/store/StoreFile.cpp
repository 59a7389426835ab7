#include "platform/store/StoreFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/std.h>

#include "platform/os/Os.h"
#include "platform/store/Checksum.h"

namespace dl::store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
constexpr const char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL

// Start-up may wait for another connection's commit a while; the game's
// writes later wait only kWriteBusyMs.
constexpr int kOpenBusyMs = 1000;

// `type` is the PrefType index. `value` has no declared type, so SQLite keeps
// what is bound (INTEGER, REAL or TEXT) without converting. Without a rowid the
// table is one b-tree keyed by name rather than a table plus an index on the
// name, so a write changes one leaf page instead of two. `checksum` is the
// row's CRC-32 (checksumOf); files from before it gain the column on open.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, checksum INTEGER) WITHOUT ROWID";
constexpr const char* kHasSumColumn = "SELECT 1 FROM pragma_table_info('prefs') WHERE name = 'checksum'";
constexpr const char* kAddSumColumn = "ALTER TABLE prefs ADD COLUMN checksum INTEGER";

// A damaged row keeps its columns as they were, without declared types so
// that SQLite converts nothing, and when it was found (UTC).
constexpr const char* kCreateDamaged =
    "CREATE TABLE IF NOT EXISTS prefs_damaged(key, type, value, checksum, found TEXT)";
constexpr const char* kCopyDamaged =
    "INSERT INTO prefs_damaged SELECT key, type, value, checksum, strftime('%Y-%m-%d %H:%M:%S', 'now') "
    "FROM prefs WHERE key = ?1";
constexpr const char* kDropDamaged = "DELETE FROM prefs WHERE key = ?1";

// A report names this many damaged keys, then says how many more there are.
constexpr std::size_t kKeysNamed = 3;

bool fail(Attempt& a, Fault fault, Cause cause, std::string why) {
    a.fault = fault;
    a.cause = cause;
    a.why = oneLine(std::move(why));
    return false;
}

// Only SQLite's own verdict on the bytes makes a file "not a store"; every
// other refusal (locks, permissions, space, I/O) may pass.
bool failWith(Attempt& a, sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return fail(a, Fault::Damaged, Cause::None, sqlite3_errmsg(db));
        default:
            return fail(a, Fault::Unavailable, causeOf(db, rc),
                        db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
}

// What is at `file` before SQLite sees it. A folder, a broken link or bytes
// without SQLite's header are not a store; a file that cannot be read is the
// player's file all the same and stays where it is.
bool preflight(Attempt& a, const fs::path& file) {
    std::error_code ec;
    const fs::file_type own = fs::symlink_status(file, ec).type();
    if (ec || own == fs::file_type::not_found) return true;  // nothing there: a new store
    const fs::file_type target = fs::status(file, ec).type();
    if (ec || target == fs::file_type::not_found) return fail(a, Fault::Damaged, Cause::None, "a broken link");
    if (target == fs::file_type::directory) return fail(a, Fault::Damaged, Cause::None, "a folder is in its place");
    if (target != fs::file_type::regular) return fail(a, Fault::Damaged, Cause::None, "not a regular file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size == 0) return true;  // holds nothing: taken as new

    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        return fail(a, Fault::Unavailable, Cause::Unreadable,
                    fmt::format("cannot read it: {}", std::strerror(errno)));
    }
    char header[sizeof kHeader] = {};
    const std::size_t n = std::fread(header, 1, sizeof header, in);
    const bool readFailed = std::ferror(in) != 0;
    const int readError = errno;
    std::fclose(in);
    if (readFailed) {
        return fail(a, Fault::Unavailable, Cause::Unreadable,
                    fmt::format("cannot read it: {}", std::strerror(readError)));
    }
    if (n != sizeof header || std::memcmp(header, kHeader, sizeof header) != 0) {
        return fail(a, Fault::Damaged, Cause::None,
                    fmt::format("not a preferences file: {} bytes without the SQLite header", size));
    }
    return true;
}

bool prepare(Attempt& a, sqlite3* db, const char* sql, StmtHandle& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK || failWith(a, db, rc);
}

// Reads the whole b-tree structure: catches garbage, truncation and garbled
// pages before anything is loaded from or written to the file.
bool checkIntegrity(Attempt& a, sqlite3* db) {
    StmtHandle st;
    if (!prepare(a, db, "PRAGMA quick_check", st)) return false;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string_view verdict = text ? text : "";
        return verdict == "ok" || fail(a, Fault::Damaged, Cause::None, std::string(verdict));
    }
    return rc == SQLITE_DONE || failWith(a, db, rc);
}

// Integers are read as 64 bits and held to the 32-bit range, so a value
// edited out of range reads as the nearest one the game can hold rather
// than wrapping around (2^31 must not come back as a negative balance).
std::int32_t intFrom(sqlite3_stmt* st, int column) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (sqlite3_column_type(st, column) == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(st, column);
        if (std::isnan(d)) return 0;
        return static_cast<std::int32_t>(std::clamp(d, double{lo}, double{hi}));
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sqlite3_column_int64(st, column), lo, hi));
}

// A NaN is stored as NULL. Finite doubles beyond a float's range are held to
// its largest value (a float conversion out of range has no defined result).
float floatFrom(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    const double d = sqlite3_column_double(st, column);
    constexpr double top = std::numeric_limits<float>::max();
    if (std::isfinite(d)) return static_cast<float>(std::clamp(d, -top, top));
    return static_cast<float>(d);
}

std::string textFrom(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// The value a row of `type` holds; none for a type from a newer game.
std::optional<Value> valueFrom(sqlite3_stmt* st, int type, int column) {
    switch (type) {
        case 0: return Value(intFrom(st, column));
        case 1: return Value(floatFrom(st, column));
        case 2: return Value(textFrom(st, column));
        default: return std::nullopt;
    }
}

bool sumMatches(sqlite3_stmt* st, int column, std::string_view key, const Value& value) {
    return sqlite3_column_type(st, column) == SQLITE_INTEGER &&
           sqlite3_column_int64(st, column) == std::int64_t{checksumOf(key, value)};
}

// The rows with their sums; a file from before sums reads them as NULL.
int selectRows(Attempt& a, sqlite3* db, StmtHandle& st) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value, checksum FROM prefs", -1, &raw, nullptr);
    a.sumColumn = rc == SQLITE_OK;
    if (rc == SQLITE_ERROR) rc = sqlite3_prepare_v2(db, "SELECT key, type, value, NULL FROM prefs", -1, &raw, nullptr);
    st.reset(raw);
    return rc;
}

bool loadRows(Attempt& a, sqlite3* db) {
    StmtHandle st;
    if (!prepare(a, db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", st)) {
        return false;
    }
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return a.loaded = true;  // a new file
    if (rc != SQLITE_ROW) return failWith(a, db, rc);

    rc = selectRows(a, db, st);
    if (rc == SQLITE_ERROR) {
        return fail(a, Fault::Damaged, Cause::None,
                    fmt::format("unexpected layout: {}", sqlite3_errmsg(db)));
    }
    if (rc != SQLITE_OK) return failWith(a, db, rc);

    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::string key = textFrom(st.get(), 0);
        // A type written by a newer game: keep the row, skip the value.
        std::optional<Value> value = valueFrom(st.get(), sqlite3_column_int(st.get(), 1), 2);
        if (!value) continue;
        if (sqlite3_column_type(st.get(), 3) == SQLITE_NULL) {
            a.unsummed.push_back(key);
        } else if (!sumMatches(st.get(), 3, key, *value)) {
            a.damaged.push_back(std::move(key));
            continue;
        }
        a.values.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) return failWith(a, db, rc);
    return a.loaded = true;
}

// Adds the checksum column to a table from before it. (A new table is made
// with it; loading saw whether an existing one has it.)
bool ensureSumColumn(Attempt& a, sqlite3* db) {
    if (a.sumColumn) return true;
    StmtHandle st;
    if (!prepare(a, db, kHasSumColumn, st)) return false;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return failWith(a, db, rc);
    st.reset();
    const int added = sqlite3_exec(db, kAddSumColumn, nullptr, nullptr, nullptr);
    return added == SQLITE_OK || failWith(a, db, added);
}

int setAsideRows(sqlite3* db, const std::vector<std::string>& keys) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateDamaged, nullptr, nullptr, nullptr);
    sqlite3_stmt* raw = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kCopyDamaged, -1, &raw, nullptr);
    StmtHandle copy(raw);
    raw = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kDropDamaged, -1, &raw, nullptr);
    StmtHandle drop(raw);
    for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
        for (sqlite3_stmt* step : {copy.get(), drop.get()}) {
            sqlite3_bind_text64(step, 1, textOrEmpty(*it), it->size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = sqlite3_step(step);
            sqlite3_reset(step);
            if (rc != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

// Moves the rows whose sums do not match into prefs_damaged, so that they
// are neither loaded again nor lost. A failure leaves them where they are
// (they still read as absent) and is said in the report.
void setAside(Attempt& a, sqlite3* db) {
    if (a.damaged.empty()) return;
    if (setAsideRows(db, a.damaged) == SQLITE_OK) {
        a.setAside = true;
        return;
    }
    a.asideFailure = oneLine(sqlite3_errmsg(db));
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool prepareForWrites(Attempt& a, sqlite3* db) {
    StmtHandle st;
    if (!prepare(a, db, os::journalModePragma(), st)) return false;
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return failWith(a, db, rc);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    a.wal = mode && std::string_view(mode) == "wal";
    st.reset();

    for (const char* sql : {"PRAGMA synchronous=NORMAL", kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(a, db, rc);
    }
    if (!ensureSumColumn(a, db)) return false;
    setAside(a, db);
    return prepare(a, db, kUpsert, a.upsert, SQLITE_PREPARE_PERSISTENT);
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// `immutable`: read the file alone, as a URI with immutable=1.
Attempt open(const fs::path& file, bool forWrites, bool immutable = false) {
    Attempt a;
    if (!preflight(a, file)) return a;
    sqlite3* raw = nullptr;
    int flags = forWrites ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    std::string name = file.string();
    if (immutable) {
        name = asItStandsUri(file);
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    a.db.reset(raw);
    if (rc != SQLITE_OK) {
        // An existing file SQLite cannot open is left as it is: the checks
        // above found its header, so it is the player's store.
        fail(a, Fault::Unavailable, causeOf(raw, rc), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        a.db.reset();
        return a;
    }
    sqlite3* db = a.db.get();
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed the checks, closing must neither copy a log
    // into it nor delete the log: a damaged file is moved aside as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyMs);

    // SQLite quietly opens a file it may not write read-only; that is a
    // store to load (readValues) but not one to write to.
    if (forWrites && sqlite3_db_readonly(db, "main") == 1) {
        fail(a, Fault::Unavailable, Cause::ReadOnly, "the file or its folder is read-only");
        a.db.reset();
        return a;
    }
    if (!checkIntegrity(a, db) || !loadRows(a, db) || (forWrites && !prepareForWrites(a, db))) {
        a.upsert.reset();
        a.db.reset();
        return a;
    }
    if (!forWrites) {
        a.db.reset();
        return a;
    }
    // Each session starts with an empty log and every page of the table in
    // the database file. Emptying the log later (on a full disk) then needs
    // no room for the database to grow into.
    if (a.wal) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db, kWriteBusyMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

bool taken(const fs::path& name) {
    std::error_code ec;
    if (fs::symlink_status(name, ec).type() != fs::file_type::not_found) return true;
    for (const char* side : kSideFiles) {
        if (fs::symlink_status(withSuffix(name, side), ec).type() != fs::file_type::not_found) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string playerLine(Cause cause) {
    const char* why = "the save file cannot be opened";
    switch (cause) {
        case Cause::None: return {};
        case Cause::Full: why = "the disk is full"; break;
        case Cause::ReadOnly: why = "the save folder is read-only"; break;
        case Cause::Busy: why = "another program is using the save file"; break;
        case Cause::InUse: why = "another copy of the game is running"; break;
        case Cause::Io: why = "the disk reports an error"; break;
        case Cause::Unreadable: why = "the save file cannot be read"; break;
        case Cause::NoFolder: why = "the save folder cannot be made"; break;
        case Cause::Other: break;
    }
    return fmt::format("Progress cannot be saved: {}", why);
}

Cause causeOf(sqlite3* db, int rc) {
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) return Cause::Full;
    if (err == EROFS || err == EACCES || err == EPERM) return Cause::ReadOnly;
    switch (rc & 0xff) {
        case SQLITE_FULL: return Cause::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Cause::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Cause::Busy;
        case SQLITE_IOERR: return Cause::Io;
        case SQLITE_CANTOPEN: return Cause::Other;
        default: return Cause::Other;
    }
}

Attempt openFile(const fs::path& file) { return open(file, true); }

// Reading a file in WAL mode needs its -wal and -shm, which a read-only
// folder may not let SQLite make. Without a log to apply, the file alone
// holds every value, and SQLite can read it as it stands.
Attempt readValues(const fs::path& file) {
    Attempt a = open(file, false);
    if (a.loaded) return a;
    std::error_code ec;
    const auto logSize = fs::file_size(withSuffix(file, "-wal"), ec);
    if (!ec && logSize > 0) return a;
    Attempt asItStands = open(file, false, true);
    return asItStands.loaded ? std::move(asItStands) : std::move(a);
}

std::string asItStandsUri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02x}", c);
        else uri += c;
    }
    return uri + "?immutable=1";
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text.replace(kMax, std::string::npos, "...");
    return text;
}

std::uint32_t checksumOf(std::string_view key, const Value& value) {
    Crc32 sum;
    sum.text(key).byte(static_cast<std::uint8_t>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sum.u32(static_cast<std::uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
        // Every NaN reads back as the same one (it is stored as NULL).
        const float canonical = std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : *f;
        sum.u32(std::bit_cast<std::uint32_t>(canonical));
    } else {
        sum.text(std::get<std::string>(value));
    }
    return sum.value();
}

void bindRow(sqlite3_stmt* st, std::string_view key, const Value& value) {
    sqlite3_bind_text64(st, 1, textOrEmpty(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
    bindValue(st, value);
    sqlite3_bind_int64(st, 4, std::int64_t{checksumOf(key, value)});
}

std::string damageLine(const fs::path& file, const Attempt& a) {
    const std::size_t n = a.damaged.size();
    std::string keys;
    for (std::size_t i = 0; i < std::min(n, kKeysNamed); ++i) {
        keys += fmt::format("{}'{}'", i == 0 ? "" : ", ", a.damaged[i]);
    }
    if (n > kKeysNamed) keys += fmt::format(" and {} more", n - kKeysNamed);
    const bool one = n == 1;
    const std::string fate = a.setAside
                                 ? fmt::format("{} set aside in table {}", one ? "it was" : "they were", kDamagedTable)
                                 : fmt::format("{} left in the file ({})", one ? "it is" : "they are",
                                               a.asideFailure.empty() ? "it cannot be written now" : a.asideFailure);
    std::string line = fmt::format("The value{} of {} in {} {} damaged ({} not match): {}, and {} as absent.",
                                   one ? "" : "s", keys, file, one ? "is" : "are",
                                   one ? "its checksum does" : "their checksums do", fate, one ? "reads" : "read");
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

void bindValue(sqlite3_stmt* st, const Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(st, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        // A NaN is bound as NULL, which loading reads back as NaN.
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text64(st, 3, textOrEmpty(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

fs::path moveAside(const fs::path& file, std::string& error) {
    const std::string stem = fmt::format("{}.damaged-{:%Y%m%d-%H%M%S}", file.filename().string(),
                                         fmt::localtime(std::time(nullptr)));
    fs::path target;
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        fs::path candidate = file.parent_path() / (n == 0 ? stem : fmt::format("{}-{}", stem, n));
        if (!taken(candidate)) target = std::move(candidate);
    }
    if (target.empty()) {
        error = "no free name to move it to";
        return {};
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    // A log left beside a fresh file would be taken as the fresh file's (or
    // deleted by SQLite), so each one has to move too.
    for (const char* side : kSideFiles) {
        if (ec) break;
        const fs::path from = withSuffix(file, side);
        std::error_code statusError;
        if (fs::symlink_status(from, statusError).type() != fs::file_type::not_found) {
            fs::rename(from, withSuffix(target, side), ec);
        }
    }
    if (ec) {
        error = ec.message();
        return {};
    }
    return target;
}

}  // namespace dl::store
