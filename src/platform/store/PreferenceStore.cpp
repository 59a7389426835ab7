#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <fmt/std.h>

#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/DrainLoop.h"
#include "platform/store/LastingStorage.h"
#include "platform/store/SqliteHandle.h"
#include "platform/store/StoreFile.h"
#include "platform/store/WalCheckpointer.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using namespace store;

constexpr const char* kFileName = "prefs.sqlite3";

void send(const StoreReport& report, const std::string& line) noexcept {
    try {
        if (report) {
            report(line);
        } else {
            diagnostic(LogLevel::Error, line);
        }
    } catch (...) {  // a failing reporter must not take the store down with it
    }
}

// How the store stands towards its file when it starts.
struct Start {
    ValueMap values;
    // The file's values are all in `values` (or there is no file), so
    // writing changed keys to it later loses nothing.
    bool loaded = true;
    Attempt connection;  // a working connection, when there is one
    std::shared_ptr<DataDirLock> lock;
    Cause cause = Cause::None;
    std::string why;
    std::vector<std::string> unsummed;  // keys whose rows have no sum yet
};

// What one drain commits: every key waiting, with its last value. The game's
// writes fill one map, which the writer takes whole in one swap, so the game
// never waits on the writer for longer than that.
struct Batch {
    ValueMap rows;
    unsigned writes = 0;        // the set() calls since the last batch, for the failure count
    Cause cause = Cause::None;  // how saving stood when the batch was taken
    std::string why;
    // Rows loaded without a sum, written again as they are to gain one.
    ValueMap stamps;
};

// How a commit went; `cause` None when it reached the file.
struct Outcome {
    Cause cause = Cause::None;
    std::string why;
};

// Added to the first report of a failure: what the player can do about it.
const char* remedy(Cause cause) {
    switch (cause) {
        case Cause::Full: return " Free some space on that disk.";
        case Cause::ReadOnly: return " Make the folder writable.";
        case Cause::Busy: return " Close the program that holds the file.";
        case Cause::InUse: return " Close the other copy of the game.";
        default: return "";
    }
}

class Store final : public PreferenceStore {
public:
    // Memory only, by design.
    Store() = default;

    Store(fs::path dataDir, StoreReport report, Start start, StoreWriter writer)
        : values_(std::move(start.values)),
          dataDir_(std::move(dataDir)),
          file_(dataDir_ / kFileName),
          report_(std::move(report)),
          persistent_(true),
          loaded_(start.loaded),
          ownThreads_(os::kThreads && writer == StoreWriter::Thread),
          lock_(std::move(start.lock)) {
        unsummed_ = std::move(start.unsummed);
        if (start.connection.db) {
            connect(start.connection);
        } else {
            // Opening reported the cause; the writes that fail from here on
            // are counted.
            cause_ = start.cause;
            why_ = start.why;
            causeReported_ = true;
        }
        loop_ = std::make_unique<DrainLoop>([this] { drain(); }, ownThreads_, kGatherMs);
    }

    // One last try for the changes still waiting, and a word on any left.
    ~Store() override {
        if (loop_) {
            try {
                deliver();
                loop_->waitFor(loop_->request());
                std::vector<std::string> lines;
                {
                    std::lock_guard lock(mutex_);
                    lines.swap(reports_);
                    if (!pending_.empty()) {
                        lines.assign(1, fmt::format("{} change{} to the preferences could not be saved to {} ({}).",
                                                    pending_.size(), pending_.size() == 1 ? "" : "s", file_, why_));
                    }
                }
                for (const auto& line : lines) send(report_, line);
            } catch (...) {  // out of memory at exit: nothing more can be done
            }
            loop_.reset();
        }
        disconnect();
    }

    std::int32_t getInt(std::string_view key) const override { return get<std::int32_t>(key); }
    float getFloat(std::string_view key) const override { return get<float>(key); }
    std::string getString(std::string_view key) const override { return get<std::string>(key); }

    bool setInt(std::string_view key, std::int32_t value) override { return set(key, value); }
    bool setFloat(std::string_view key, float value) override { return set(key, value); }
    bool setString(std::string_view key, std::string_view value) override { return set(key, value); }

    // Everything that can run out of memory is done before the lock is
    // taken; under it the staged entries only move in, which cannot fail,
    // so the values and the queue take the batch whole or not at all.
    bool write(const PrefBatch& batch) noexcept override {
        if (!batch.whole()) return false;
        bool saving = true;
        try {
            if (batch.empty()) {
                std::lock_guard lock(mutex_);
                return cause_ == Cause::None;
            }
            ValueMap staged;
            for (const auto& [key, value] : batch.entries()) staged.insert_or_assign(key, toValue(value));
            ValueMap queued;
            if (persistent_) queued = staged;
            std::lock_guard lock(mutex_);
            values_.reserve(values_.size() + staged.size());
            if (persistent_) pending_.reserve(pending_.size() + queued.size());
            moveInto(values_, staged);
            if (!persistent_) return true;
            moveInto(pending_, queued);
            queuedWrites_ += static_cast<unsigned>(batch.entries().size());
            saving = cause_ == Cause::None;
        } catch (...) {  // out of memory staging the batch: nothing of it was applied
            return false;
        }
        loop_->request();
        deliver();
        return saving;
    }

    bool flush() override {
        if (!loop_) return true;
        try {
            loop_->waitFor(loop_->request());
            deliver();
            std::lock_guard lock(mutex_);
            return pending_.empty();
        } catch (...) {
            return false;
        }
    }

    void pump() override {
        if (!loop_) return;
        loop_->runIfAsked();
        deliver();
    }

    std::optional<std::string> saveProblem() const override {
        try {
            std::lock_guard lock(mutex_);
            if (cause_ == Cause::None) return store::lastingStorageProblem();
            return playerLine(cause_);
        } catch (...) {
            return std::nullopt;
        }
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

    fs::path file() const override { return connected_.load(std::memory_order_acquire) ? file_ : fs::path{}; }
    fs::path loadedFrom() const override { return file_; }

private:
    // Long enough for a frame's writes to arrive together, far shorter than
    // anyone could quit in.
    static constexpr int kGatherMs = 2;

    template <class T>
    T get(std::string_view key) const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : T{};
    }

    static Value toValue(const PrefBatch::Value& v) {
        return std::visit([](const auto& x) { return Value(x); }, v);
    }

    // Moves every entry of `from` into `into`, replacing what is there. With
    // room reserved beforehand nothing here allocates.
    static void moveInto(ValueMap& into, ValueMap& from) noexcept {
        while (!from.empty()) {
            auto node = from.extract(from.begin());
            if (auto it = into.find(node.key()); it != into.end()) {
                it->second = std::move(node.mapped());
            } else {
                into.insert(std::move(node));
            }
        }
    }

    // The game's side of a write: the value in memory, the key in the queue.
    template <class T>
    bool set(std::string_view key, T value) noexcept {
        bool saving = true;
        try {
            std::lock_guard lock(mutex_);
            const Value& stored = remember(key, value);
            if (!persistent_) return true;
            if (auto it = pending_.find(key); it != pending_.end()) {
                it->second = stored;
            } else {
                pending_.emplace(std::string(key), stored);
            }
            ++queuedWrites_;
            saving = cause_ == Cause::None;
        } catch (...) {
            // Out of memory copying the key or value: drop the write rather than
            // let an exception escape into the game loop.
            return false;
        }
        loop_->request();
        deliver();
        return saving;
    }

    template <class T>
    const Value& remember(std::string_view key, T value) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            if constexpr (std::is_same_v<T, std::string_view>) {
                it = values_.emplace(std::string(key), Value(std::in_place_type<std::string>, value)).first;
            } else {
                it = values_.emplace(std::string(key), Value(value)).first;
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
        return it->second;
    }

    // Passes on, on the caller's thread, what the writer found.
    void deliver() {
        if (!reportsWaiting_.load(std::memory_order_acquire)) return;
        std::vector<std::string> lines;
        {
            std::lock_guard lock(mutex_);
            lines.swap(reports_);
            reportsWaiting_.store(false, std::memory_order_release);
        }
        for (const auto& line : lines) send(report_, line);
    }

    void queueReport(std::string line) {
        reports_.push_back(std::move(line));
        reportsWaiting_.store(true, std::memory_order_release);
    }

    // --- The writer's side: one drain at a time (DrainLoop) ----------------

    // Every key waiting goes in one transaction; keys written meanwhile wait
    // for the next drain.
    void drain() {
        Batch batch;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return;
            batch.rows.swap(pending_);
            batch.writes = std::exchange(queuedWrites_, 0u);
            batch.cause = cause_;
            batch.why = why_;
            takeStamps(batch);
        }
        const Outcome outcome = commit(batch);
        std::lock_guard lock(mutex_);
        settle(batch, outcome);
    }

    // A disk that fills up first gets its log emptied (the log only starts
    // over after a checkpoint, and on a small disk it is most of what is
    // written), then the batch is tried once more.
    Outcome commit(const Batch& batch) {
        Outcome out;
        if (!upsert_ && !reconnect(batch, out)) return out;
        sqlite3* db = db_.get();
        int rc = writeRows(batch);
        if (rc != SQLITE_OK && causeOf(db, rc) == Cause::Full) {
            rollback();
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            rc = writeRows(batch);
        }
        if (rc == SQLITE_OK) return out;
        out.cause = causeOf(db, rc);
        if (out.cause == Cause::None) out.cause = Cause::Other;
        out.why = oneLine(sqlite3_errmsg(db));
        rollback();
        // A connection that may not write stays so; the next write opens anew.
        if (out.cause == Cause::ReadOnly) disconnect();
        return out;
    }

    int writeRows(const Batch& batch) {
        sqlite3* db = db_.get();
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const ValueMap* rows : {&batch.rows, &batch.stamps}) {
            for (auto it = rows->begin(); rc == SQLITE_OK && it != rows->end(); ++it) {
                rc = upsert(it->first, it->second);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return rc;
    }

    void rollback() {
        sqlite3* db = db_.get();
        if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    int upsert(std::string_view key, const Value& value) {
        sqlite3_stmt* st = upsert_.get();
        bindRow(st, key, value);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc;
    }

    // With the lock held: how saving stands after a batch.
    void settle(Batch& batch, const Outcome& outcome) {
        if (outcome.cause == Cause::None) {
            if (causeReported_) {
                queueReport(fmt::format("Preferences are saved to {} again; {} write{} had failed meanwhile.", file_,
                                        failures_, failures_ == 1 ? "" : "s"));
            }
            failures_ = 0;
            causeReported_ = false;
            cause_ = Cause::None;
            why_.clear();
            return;
        }
        // Back in the queue, except keys written again meanwhile: their newer
        // values are there already.
        for (auto& [key, value] : batch.rows) pending_.try_emplace(key, std::move(value));
        for (auto& [key, value] : batch.stamps) unsummed_.push_back(key);
        failed(outcome, batch.writes);
    }

    // With the lock held: the first batch also writes every row that was
    // loaded without a sum, with the value it holds, so an older file gains
    // its sums with its first write. Keys in the batch gain theirs anyway.
    void takeStamps(Batch& batch) {
        for (const std::string& key : unsummed_) {
            if (batch.rows.contains(key)) continue;
            if (auto it = values_.find(key); it != values_.end()) batch.stamps.emplace(key, it->second);
        }
        unsummed_.clear();
    }

    // The first failure is reported with its cause; later ones as a running
    // count each time it passes a power of two (the 2nd, 4th, 8th... failed
    // write) and whenever the cause changes, so a disk that stays full
    // cannot flood the log. A retry with no new write in it (a flush, or
    // the writer coming round again) counts no write.
    void failed(const Outcome& outcome, unsigned writes) {
        const unsigned before = failures_;
        failures_ += writes;
        const bool changed = outcome.cause != cause_ || outcome.why != why_;
        cause_ = outcome.cause;
        why_ = outcome.why;
        if (!causeReported_) {
            causeReported_ = true;
            queueReport(
                fmt::format("Cannot save preferences to {} ({}); changes stay in effect and are "
                            "saved once this is mended.{}",
                            file_, why_, remedy(cause_)));
        } else if (changed || std::bit_floor(failures_) > before) {
            queueReport(
                fmt::format("Still cannot save preferences to {} ({}): {} writes failed, {} "
                            "change{} waiting.",
                            file_, why_, failures_, pending_.size(), pending_.size() == 1 ? "" : "s"));
        }
    }

    // Tries for a writable connection again: the lock may have been freed,
    // space or permission given back. Never when the file's values could not
    // be read, since saving changes made without them would overwrite them.
    bool reconnect(const Batch& batch, Outcome& out) {
        out.cause = batch.cause == Cause::None ? Cause::Other : batch.cause;
        out.why = batch.why;
        if (!loaded_) return false;
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
        if (ec) {
            out.cause = Cause::NoFolder;
            out.why = oneLine(ec.message());
            return false;
        }
        if (!lock_) {
            std::string why;
            bool inUse = false;
            lock_ = DataDirLock::acquire(dataDir_, why, &inUse);
            if (!lock_) {
                out.cause = inUse ? Cause::InUse : Cause::Other;
                out.why = oneLine(why);
                return false;
            }
        }
        Attempt a = openFile(file_);
        if (!a.db) {
            out.cause = a.cause == Cause::None ? Cause::Other : a.cause;
            out.why = a.why;
            return false;
        }
        if (!a.damaged.empty()) {
            std::lock_guard lock(mutex_);
            queueReport(damageLine(file_, a));
        }
        connect(a);
        out = {};
        return true;
    }

    void connect(Attempt& a) {
        db_ = std::move(a.db);
        upsert_ = std::move(a.upsert);
        connected_.store(true, std::memory_order_release);
        if (ownThreads_) sqlite3_busy_timeout(db_.get(), kWriterThreadBusyMs);
        if (!a.wal) return;
        if (ownThreads_) checkpointer_ = WalCheckpointer::start(file_);
        if (checkpointer_) {
            checkpointer_->attach(db_.get());
            sqlite3_busy_handler(db_.get(), &Store::onBusy, this);
        } else {
            // SQLite's automatic checkpoint stays on: slower writes now and
            // then, but the log cannot grow without bound.
            sqlite3_exec(db_.get(), "PRAGMA journal_size_limit=4194304", nullptr, nullptr, nullptr);
        }
    }

    // As SQLite's busy timeout, except that the wait goes on while the
    // checkpoint thread empties the log: that holds the lock for as long as
    // the file system takes to cut the file, and then lets go.
    static int onBusy(void* self, int tries) {
        constexpr int kEmptyingMaxMs = 5000;
        const auto* me = static_cast<const Store*>(self);
        const bool emptying = me->checkpointer_ && me->checkpointer_->truncating();
        if (tries >= (emptying ? kEmptyingMaxMs : kWriterThreadBusyMs)) return 0;
        sqlite3_sleep(1);
        return 1;
    }

    void disconnect() {
        if (checkpointer_) {
            WalCheckpointer::detach(db_.get());
            checkpointer_.reset();
        }
        upsert_.reset();
        db_.reset();  // the last connection out copies the log back and removes it
        connected_.store(false, std::memory_order_release);
    }

    // The game may read or write from more than one thread (a loading thread,
    // the settings screen), and the writer takes its batches from here: one
    // lock keeps the values, the queue and how saving stands in step.
    mutable std::mutex mutex_;
    ValueMap values_;
    ValueMap pending_;           // written, not yet known to be in the file
    std::vector<std::string> unsummed_;  // loaded from rows without a sum (takeStamps)
    unsigned queuedWrites_ = 0;  // set() calls since the writer last took the queue
    unsigned failures_ = 0;      // writes that failed since saving last worked
    bool causeReported_ = false;
    Cause cause_ = Cause::None;
    std::string why_;
    std::vector<std::string> reports_;  // for the game's thread to pass on
    std::atomic<bool> reportsWaiting_{false};

    fs::path dataDir_;
    fs::path file_;
    StoreReport report_;
    bool persistent_ = false;
    bool loaded_ = true;
    bool ownThreads_ = false;

    // The writer's alone (the constructor's before the loop starts).
    std::shared_ptr<DataDirLock> lock_;
    DbHandle db_;
    StmtHandle upsert_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    std::atomic<bool> connected_{false};

    // Last, so it stops before anything it drains into goes.
    std::unique_ptr<DrainLoop> loop_;
};

// --- Opening -------------------------------------------------------------

// The file cannot be written now. Its values are loaded when it can be read;
// nothing in the folder changes.
Start unavailable(const fs::path& file, Attempt a, std::shared_ptr<DataDirLock> lock,
                  const StoreReport& report) {
    Start s;
    s.lock = std::move(lock);
    s.cause = a.cause == Cause::None ? Cause::Other : a.cause;
    s.why = a.why;
    if (!a.loaded) {
        Attempt reading = readValues(file);
        if (reading.loaded) a = std::move(reading);
    }
    s.values = std::move(a.values);
    s.loaded = a.loaded;
    s.unsummed = std::move(a.unsummed);
    if (!a.damaged.empty()) send(report, damageLine(file, a));
    if (s.loaded) {
        send(report, fmt::format("Cannot save preferences to {} ({}); its values are loaded, and "
                                 "changes are saved once this is mended.{}",
                                 file, s.why, remedy(s.cause)));
    } else {
        send(report, fmt::format("Cannot read preferences file {} ({}); it is left as it is, and "
                                 "this session's changes are kept in memory only.",
                                 file, s.why));
    }
    return s;
}

Start replaceDamaged(const fs::path& file, const Attempt& damaged,
                     std::shared_ptr<DataDirLock> lock, const StoreReport& report) {
    std::string moveError;
    const fs::path aside = moveAside(file, moveError);
    Start s;
    s.lock = std::move(lock);
    if (aside.empty()) {
        send(report, fmt::format("Preferences file {} is damaged ({}) and cannot be moved aside "
                                 "({}); changes are kept in memory only.",
                                 file, damaged.why, moveError));
        s.loaded = false;  // never write into the damaged file
        s.cause = Cause::Other;
        s.why = moveError;
        return s;
    }
    Attempt fresh = openFile(file);
    if (!fresh.db) {
        send(report, fmt::format("Preferences file {} is damaged ({}); moved it to {}, but cannot "
                                 "create a new one ({}); changes are saved once this is mended.",
                                 file, damaged.why, aside, fresh.why));
        s.cause = fresh.cause == Cause::None ? Cause::Other : fresh.cause;
        s.why = fresh.why;
        return s;
    }
    send(report, fmt::format("Preferences file {} is damaged ({}); moved it to {} and started a "
                             "new one.",
                             file, damaged.why, aside));
    s.connection = std::move(fresh);
    return s;
}

Start begin(const fs::path& dataDir, const StoreReport& report) {
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        send(report, fmt::format("Cannot create the folder for preferences file {} ({}); changes "
                                 "are saved once it can be made.",
                                 file, ec.message()));
        Start s;  // no folder, so no file to lose
        s.cause = Cause::NoFolder;
        s.why = ec.message();
        return s;
    }

    std::string why;
    bool inUse = false;
    auto lock = DataDirLock::acquire(dataDir, why, &inUse);
    if (!lock) {
        Attempt refused;
        refused.cause = inUse ? Cause::InUse : Cause::Other;
        refused.why = oneLine(why);
        return unavailable(file, std::move(refused), nullptr, report);
    }
    Attempt a = openFile(file);
    if (a.fault == Fault::Damaged) return replaceDamaged(file, a, std::move(lock), report);
    if (a.fault == Fault::Unavailable) return unavailable(file, std::move(a), std::move(lock), report);
    if (!a.damaged.empty()) send(report, damageLine(file, a));
    Start s;
    s.lock = std::move(lock);
    s.values = std::move(a.values);
    s.unsummed = std::move(a.unsummed);
    s.connection = std::move(a);
    return s;
}

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

PrefBatch& PrefBatch::add(std::string_view key, Value value) noexcept {
    if (!whole_) return *this;
    try {
        entries_.emplace_back(std::string(key), std::move(value));
    } catch (...) {  // out of memory: the batch is no longer whole and writes nothing
        whole_ = false;
    }
    return *this;
}

PrefBatch& PrefBatch::setString(std::string_view key, std::string_view value) noexcept {
    if (!whole_) return *this;
    try {
        return add(key, Value(std::in_place_type<std::string>, value));
    } catch (...) {
        whole_ = false;
        return *this;
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& dataDir, StoreReport report,
                                                       std::optional<StoreWriter> writer) {
    try {
        Start start = begin(dataDir, report);
        const StoreWriter who = writer.value_or(os::kThreads ? StoreWriter::Thread : StoreWriter::BetweenFrames);
        return std::make_unique<Store>(dataDir, std::move(report), std::move(start), who);
    } catch (...) {  // out of memory while opening
        send(report, "Cannot open the preferences; they are kept in memory only.");
        try {
            return std::make_unique<Store>();
        } catch (...) {
            return nullptr;
        }
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    try {
        return std::make_unique<Store>();
    } catch (...) {
        return nullptr;
    }
}

std::filesystem::path resolveDataDir(std::string_view appName, const std::optional<std::string>& cliDir,
                                     const std::filesystem::path& systemDir) {
    if (cliDir && !cliDir->empty()) return *cliDir;
    std::string variable(appName);
    for (char& c : variable) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (auto dir = env((variable + "_DATA_DIR").c_str())) return *dir;
    if (!os::kXdgDataFolders && !systemDir.empty()) return systemDir;
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / appName;
    }
    return os::homeDir() / ".local" / "share" / appName;
}

}  // namespace dl
