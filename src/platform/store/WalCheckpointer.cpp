#include "platform/store/WalCheckpointer.h"

#include <chrono>
#include <system_error>

#include "platform/os/Os.h"

namespace dl::store {

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& file,
                                                        int thresholdPages, int capPages) {
    if constexpr (!os::kThreads) return nullptr;  // SQLite checkpoints on the writer's own commits
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return nullptr;
    // A checkpoint on a connection that has not read the database yet does not
    // know the file is in WAL mode and quietly does nothing; one read fixes that.
    rc = sqlite3_exec(db.get(), "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return nullptr;

    try {
        std::filesystem::path log = file;
        log += "-wal";
        std::unique_ptr<WalCheckpointer> self(
            new WalCheckpointer(std::move(db), std::move(log), thresholdPages, capPages));
        self->thread_ = std::thread([raw = self.get()] { raw->run(); });
        return self;
    } catch (...) {  // no memory or no thread: the caller checkpoints itself
        return nullptr;
    }
}

WalCheckpointer::WalCheckpointer(DbHandle db, std::filesystem::path log, int thresholdPages,
                                 int capPages)
    : db_(std::move(db)), log_(std::move(log)), thresholdPages_(thresholdPages), capPages_(capPages) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::attach(sqlite3* writer) {
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::detach(sqlite3* writer) { sqlite3_wal_hook(writer, nullptr, nullptr); }

// Runs on the writer's thread inside every commit: keep it to a compare in the
// common case.
int WalCheckpointer::onCommit(void* self, sqlite3* writer, const char*, int logPages) {
    auto* me = static_cast<WalCheckpointer*>(self);
    me->commits_.fetch_add(1);
    if (me->parked_.load() && me->parked_.exchange(false)) {
        // The first commit after a checkpoint: the thread starts timing the pause.
        { std::lock_guard lock(me->mutex_); }
        me->wake_.notify_one();
    }
    if (logPages < me->thresholdPages_) {
        // The log started over, so whatever the writer copied is done.
        if (me->overCap_.load(std::memory_order_relaxed)) {
            me->overCap_.store(false, std::memory_order_relaxed);
        }
        return SQLITE_OK;
    }
    if (logPages >= me->capPages_) {
        // Runaway writes. The thread starts no checkpoint from now on, so once
        // its current one ends the writer finds the checkpoint lock free and
        // copies what is left, the frames of the last few commits. A PASSIVE
        // checkpoint that finds the lock taken returns at once; the next
        // commit tries again.
        me->overCap_.store(true, std::memory_order_relaxed);
        if (!me->checkpointing_.load(std::memory_order_acquire)) {
            sqlite3_wal_checkpoint_v2(writer, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        return SQLITE_OK;
    }
    if (me->requested_.exchange(true, std::memory_order_acq_rel)) return SQLITE_OK;
    // Taking the mutex, which the thread only holds while it checks for work,
    // makes sure the wake-up cannot fall between its check and its wait.
    { std::lock_guard lock(me->mutex_); }
    me->wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    const auto idle = std::chrono::milliseconds(kIdleMs);
    const auto asked = [&] { return stopping_ || requested_.load(std::memory_order_acquire); };
    // Commits up to the last checkpoint. Not the count as the thread starts:
    // commits made before it first runs must be copied too.
    std::uint64_t copied = 0;
    for (;;) {
        // Commits since the last checkpoint: one more once they pause, so the
        // next commit starts the log over however few frames it holds (a
        // small disk fills long before the threshold).
        if (commits_.load() == copied) {
            // The next commit wakes the thread (see onCommit).
            parked_.store(true);
            wake_.wait(lock, [&] { return asked() || commits_.load() != copied; });
            parked_.store(false);
            if (!stopping_ && !requested_.load(std::memory_order_acquire)) continue;  // a commit: wait for its pause
        } else {
            const std::uint64_t seen = commits_.load(std::memory_order_relaxed);
            if (!wake_.wait_for(lock, idle, asked) && commits_.load(std::memory_order_relaxed) != seen) {
                continue;  // still writing
            }
        }
        if (stopping_) break;
        requested_.store(false, std::memory_order_release);
        copied = commits_.load(std::memory_order_relaxed);
        if (overCap_.load(std::memory_order_relaxed)) continue;  // the writer's turn
        lock.unlock();
        const int rc = checkpoint(SQLITE_CHECKPOINT_PASSIVE);
        lock.lock();
        // A checkpoint that keeps failing (an I/O error, a file gone read-only)
        // would otherwise be retried after every commit. SQLITE_BUSY only means
        // someone else was checkpointing, which is as good.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            wake_.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping_; });
        } else {
            truncateOncePaused(lock);
        }
    }
    lock.unlock();
    checkpoint(SQLITE_CHECKPOINT_PASSIVE);  // leaves little for the writer's close to copy
}

// Called with `lock` held after a checkpoint. A commit during the wait means
// writes go on: the next wake-up checks again.
void WalCheckpointer::truncateOncePaused(std::unique_lock<std::mutex>& lock) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(log_, ec);
    if (ec || size <= kTruncateAboveBytes) return;
    const auto idle = std::chrono::milliseconds(kIdleMs);
    for (;;) {
        const std::uint64_t before = commits_.load(std::memory_order_relaxed);
        const bool woken = wake_.wait_for(lock, idle, [&] {
            return stopping_ || requested_.load(std::memory_order_acquire);
        });
        if (woken) return;
        if (commits_.load(std::memory_order_relaxed) != before) continue;  // still writing
        // The log may still hold frames a passive checkpoint could not copy
        // (a reader was on them); TRUNCATE copies them first.
        lock.unlock();
        truncating_.store(true, std::memory_order_release);
        const int rc = checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        truncating_.store(false, std::memory_order_release);
        lock.lock();
        if (rc != SQLITE_BUSY) return;  // done, or failing for a reason waiting will not mend
    }
}

int WalCheckpointer::checkpoint(int mode) {
    checkpointing_.store(true, std::memory_order_release);
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", mode, nullptr, nullptr);
    checkpointing_.store(false, std::memory_order_release);
    return rc;
}

}  // namespace dl::store
