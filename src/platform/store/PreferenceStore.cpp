#include "platform/store/PreferenceStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/std.h>

#include "platform/store/SqliteHandle.h"
#include "platform/store/WalCheckpointer.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using store::DbHandle;
using store::StmtHandle;
using store::WalCheckpointer;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// Another copy of the game writing at the same moment holds the write lock for
// a few dozen microseconds; a short wait covers that without stalling a frame
// for long when something holds the lock for good.
constexpr int kBusyTimeoutMs = 10;

// `type` is the PrefType index. `value` has no declared type, so SQLite keeps
// what is bound (INTEGER, REAL or TEXT) without converting. Without a rowid the
// table is one b-tree keyed by name rather than a table plus an index on the
// name, so a write changes one leaf page instead of two.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";

// Alternative order matches PrefType.
using Value = std::variant<std::int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

void send(const StoreReport& report, const std::string& line) noexcept {
    try {
        if (report) {
            report(line);
        } else {
            std::fprintf(stderr, "dustline: %s\n", line.c_str());
        }
    } catch (...) {  // a failing reporter must not take the store down with it
    }
}

// SQLite's messages (quick_check's especially) can span lines; reports are one line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text.replace(kMax, std::string::npos, "...");
    return text;
}

// SQLite treats a null pointer as NULL, even with a length of zero.
const char* textOrEmpty(std::string_view text) { return text.data() ? text.data() : ""; }

class Store final : public PreferenceStore {
public:
    // `db` null: the values live in memory only.
    Store(ValueMap values, fs::path file, DbHandle db, StmtHandle upsert,
          std::unique_ptr<WalCheckpointer> checkpointer, StoreReport report)
        : values_(std::move(values)),
          file_(std::move(file)),
          report_(std::move(report)),
          db_(std::move(db)),
          upsert_(std::move(upsert)),
          checkpointer_(std::move(checkpointer)) {}

    ~Store() override {
        if (checkpointer_) {
            WalCheckpointer::detach(db_.get());
            checkpointer_.reset();
        }
        upsert_.reset();
        db_.reset();  // the last connection out copies the log back and removes it
    }

    std::int32_t getInt(std::string_view key) const override { return get<std::int32_t>(key); }
    float getFloat(std::string_view key) const override { return get<float>(key); }
    std::string getString(std::string_view key) const override { return get<std::string>(key); }

    void setInt(std::string_view key, std::int32_t value) override {
        set(key, value, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
    }
    void setFloat(std::string_view key, float value) override {
        // A NaN is bound as NULL, which loadRows reads back as NaN.
        set(key, value,
            [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(value)); });
    }
    void setString(std::string_view key, std::string_view value) override {
        set(key, value, [value](sqlite3_stmt* st) {
            sqlite3_bind_text64(st, 3, textOrEmpty(value), value.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
        });
    }

    std::optional<PrefType> typeOf(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return static_cast<PrefType>(it->second.index());
    }

    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        try {
            std::lock_guard lock(mutex_);
            out.reserve(values_.size());
            for (const auto& entry : values_) out.push_back(entry.first);
        } catch (...) {
            return {};
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path file() const override { return db_ ? file_ : fs::path{}; }

private:
    template <class T>
    T get(std::string_view key) const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : T{};
    }

    template <class T, class Bind>
    void set(std::string_view key, T value, Bind bindValue) noexcept {
        std::string failure;
        try {
            std::lock_guard lock(mutex_);
            remember(key, value);
            if (upsert_) failure = persist(key, static_cast<int>(prefTypeOf<T>()), bindValue);
        } catch (...) {
            // Out of memory copying the key or value: drop the write rather than
            // let an exception escape into the game loop.
            return;
        }
        if (!failure.empty()) send(report_, failure);
    }

    template <class T>
    static constexpr PrefType prefTypeOf() {
        if constexpr (std::is_same_v<T, std::int32_t>) return PrefType::Int;
        else if constexpr (std::is_same_v<T, float>) return PrefType::Float;
        else return PrefType::String;
    }

    template <class T>
    void remember(std::string_view key, T value) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            if constexpr (std::is_same_v<T, std::string_view>) {
                values_.emplace(std::string(key), Value(std::in_place_type<std::string>, value));
            } else {
                values_.emplace(std::string(key), Value(value));
            }
        } else if constexpr (std::is_same_v<T, std::string_view>) {
            // Reuse the string's buffer when the key already held a string.
            if (auto* text = std::get_if<std::string>(&it->second)) {
                text->assign(value);
            } else {
                it->second.template emplace<std::string>(value);
            }
        } else {
            it->second = value;
        }
    }

    // One autocommit INSERT OR REPLACE: one transaction. Returns the line to
    // report for the first write that fails, empty otherwise. Later failures
    // stay quiet, and each write still tries, so a lock that goes away or disk
    // space that comes back lets saving resume.
    template <class Bind>
    std::string persist(std::string_view key, int type, Bind bindValue) {
        sqlite3_stmt* st = upsert_.get();
        sqlite3_bind_text64(st, 1, textOrEmpty(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(st, 2, type);
        bindValue(st);
        const int rc = sqlite3_step(st);
        std::string failure;
        if (rc != SQLITE_DONE && !writeFailureReported_) {
            writeFailureReported_ = true;
            failure = fmt::format(
                "Cannot save preferences to {} ({}); changes that are not saved stay in effect "
                "until the game exits.",
                file_, oneLine(sqlite3_errmsg(db_.get())));
        }
        sqlite3_reset(st);
        return failure;
    }

    // The game may read or write from more than one thread (a loading thread,
    // the settings screen); one lock keeps the copy and the connection in step.
    mutable std::mutex mutex_;
    ValueMap values_;
    fs::path file_;
    StoreReport report_;
    bool writeFailureReported_ = false;
    DbHandle db_;
    StmtHandle upsert_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
};

// --- Opening -------------------------------------------------------------

enum class Fault {
    None,
    Damaged,      // the file is there but unusable: move it aside, start afresh
    Unavailable,  // SQLite or the system refuses (locked, read-only, I/O): leave the file be
};

struct Attempt {
    Fault fault = Fault::None;
    std::string why;
    DbHandle db;
    StmtHandle upsert;
    ValueMap values;  // what could be read, even when a later step failed
    bool wal = false;
};

Fault classify(int rc, const fs::path& file) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Fault::Damaged;
        case SQLITE_CANTOPEN: {
            // Nothing there: the folder refuses a new file. Something there
            // (a folder, a broken link, an unreadable file): move it aside.
            std::error_code ec;
            return fs::symlink_status(file, ec).type() != fs::file_type::not_found
                       ? Fault::Damaged
                       : Fault::Unavailable;
        }
        default:
            return Fault::Unavailable;
    }
}

bool fail(Attempt& a, Fault fault, std::string why) {
    a.fault = fault;
    a.why = oneLine(std::move(why));
    return false;
}

bool failWith(Attempt& a, sqlite3* db, int rc, const fs::path& file) {
    return fail(a, classify(rc, file), sqlite3_errmsg(db));
}

bool prepare(Attempt& a, sqlite3* db, const char* sql, StmtHandle& out, const fs::path& file,
             unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK || failWith(a, db, rc, file);
}

// Reads the whole b-tree structure: catches garbage, truncation and garbled
// pages before anything is loaded from or written to the file.
bool checkIntegrity(Attempt& a, sqlite3* db, const fs::path& file) {
    StmtHandle st;
    if (!prepare(a, db, "PRAGMA quick_check", st, file)) return false;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string_view verdict = text ? text : "";
        return verdict == "ok" || fail(a, Fault::Damaged, std::string(verdict));
    }
    return rc == SQLITE_DONE || failWith(a, db, rc, file);
}

bool loadRows(Attempt& a, sqlite3* db, const fs::path& file) {
    StmtHandle st;
    if (!prepare(a, db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", st,
                 file)) {
        return false;
    }
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return true;  // a new file
    if (rc != SQLITE_ROW) return failWith(a, db, rc, file);

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
    st.reset(raw);
    if (rc == SQLITE_ERROR) {
        return fail(a, Fault::Damaged, fmt::format("unexpected layout: {}", sqlite3_errmsg(db)));
    }
    if (rc != SQLITE_OK) return failWith(a, db, rc, file);

    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        std::string key(keyText ? keyText : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
        switch (sqlite3_column_int(st.get(), 1)) {
            case static_cast<int>(PrefType::Int):
                a.values.insert_or_assign(std::move(key),
                                          Value(std::int32_t{sqlite3_column_int(st.get(), 2)}));
                break;
            case static_cast<int>(PrefType::Float):
                a.values.insert_or_assign(
                    std::move(key),
                    Value(sqlite3_column_type(st.get(), 2) == SQLITE_NULL
                              ? std::numeric_limits<float>::quiet_NaN()
                              : static_cast<float>(sqlite3_column_double(st.get(), 2))));
                break;
            case static_cast<int>(PrefType::String): {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 2));
                a.values.insert_or_assign(std::move(key),
                                          Value(std::string(text ? text : "", size)));
                break;
            }
            default:  // written by a newer game: keep the row, skip the value
                break;
        }
    }
    return rc == SQLITE_DONE || failWith(a, db, rc, file);
}

bool prepareForWrites(Attempt& a, sqlite3* db, const fs::path& file) {
    StmtHandle st;
    if (!prepare(a, db, "PRAGMA journal_mode=WAL", st, file)) return false;
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return failWith(a, db, rc, file);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    a.wal = mode && std::string_view(mode) == "wal";
    st.reset();

    for (const char* sql : {"PRAGMA synchronous=NORMAL", kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(a, db, rc, file);
    }
    return prepare(a, db, kUpsert, a.upsert, file, SQLITE_PREPARE_PERSISTENT);
}

Attempt openFile(const fs::path& file) {
    Attempt a;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    a.db.reset(raw);
    if (rc != SQLITE_OK) {
        fail(a, classify(rc, file), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        a.db.reset();
        return a;
    }
    sqlite3* db = a.db.get();
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed the checks, closing must neither copy a log
    // into it nor delete the log: a damaged file is moved aside as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    if (!checkIntegrity(a, db, file) || !loadRows(a, db, file) || !prepareForWrites(a, db, file)) {
        a.upsert.reset();
        a.db.reset();
        return a;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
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

// Renames `file` (and its -wal, -shm, -journal) to
// `<file>.damaged-YYYYMMDD-HHMMSS[-N]`, never over anything that exists.
// Returns the new name, or empty with `error` set.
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

std::unique_ptr<PreferenceStore> memoryOnly(ValueMap values = {}) {
    return std::make_unique<Store>(std::move(values), fs::path{}, nullptr, nullptr, nullptr,
                                   StoreReport{});
}

std::unique_ptr<PreferenceStore> openOrFallBack(const fs::path& dataDir, const StoreReport& report) {
    const fs::path file = dataDir / kFileName;
    const std::string keptInMemory = "preferences are kept in memory only";

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        send(report, fmt::format("Cannot create preferences file {} ({}); {}.", file, ec.message(),
                                 keptInMemory));
        return memoryOnly();
    }

    Attempt a = openFile(file);
    if (a.fault == Fault::Unavailable) {
        send(report, fmt::format("Cannot open preferences file {} ({}); {}.", file, a.why,
                                 keptInMemory));
        return memoryOnly(std::move(a.values));
    }
    if (a.fault == Fault::Damaged) {
        std::string moveError;
        const fs::path aside = moveAside(file, moveError);
        if (aside.empty()) {
            send(report, fmt::format("Preferences file {} is damaged ({}) and cannot be moved "
                                     "aside ({}); {}.",
                                     file, a.why, moveError, keptInMemory));
            return memoryOnly();
        }
        Attempt fresh = openFile(file);
        if (fresh.fault != Fault::None) {
            send(report, fmt::format("Preferences file {} is damaged ({}); moved it to {}, but "
                                     "cannot create a new one ({}); {}.",
                                     file, a.why, aside, fresh.why, keptInMemory));
            return memoryOnly();
        }
        send(report, fmt::format("Preferences file {} is damaged ({}); moved it to {} and "
                                 "started a new one.",
                                 file, a.why, aside));
        a = std::move(fresh);
    }

    std::unique_ptr<WalCheckpointer> checkpointer;
    if (a.wal) {
        checkpointer = WalCheckpointer::start(file);
        if (checkpointer) checkpointer->attach(a.db.get());
        // Otherwise SQLite's automatic checkpoint stays on: slower writes now
        // and then, but the log cannot grow without bound.
    }
    return std::make_unique<Store>(std::move(a.values), file, std::move(a.db), std::move(a.upsert),
                                   std::move(checkpointer), report);
}

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

fs::path homeDir() {
    if (auto home = env("HOME")) return *home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir) {
        return found->pw_dir;
    }
    return {};  // relative to the working folder, the best left
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& dataDir,
                                                       StoreReport report) {
    try {
        return openOrFallBack(dataDir, report);
    } catch (...) {  // out of memory while opening
        send(report, "Cannot open the preferences; they are kept in memory only.");
        try {
            return memoryOnly();
        } catch (...) {
            return nullptr;
        }
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    try {
        return memoryOnly();
    } catch (...) {
        return nullptr;
    }
}

std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDir) {
    if (cliDir && !cliDir->empty()) return *cliDir;
    if (auto dir = env("DUSTLINE_DATA_DIR")) return *dir;
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / "dustline";
    }
    return homeDir() / ".local" / "share" / "dustline";
}

}  // namespace dl
