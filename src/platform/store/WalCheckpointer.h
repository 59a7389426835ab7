#pragma once
// Runs WAL checkpoints for one database on a background thread with its own
// connection, so the connection that writes on the game's thread never copies
// the log back into the database itself.
//
// The writer turns off SQLite's automatic checkpoint and installs this as its
// WAL hook. After each commit the hook compares the log size with a threshold
// and, when it is passed, wakes the thread. Checkpoints are PASSIVE: they take
// no lock that a writer in WAL mode waits for, so the writer never waits for
// the thread either.
//
// SQLite only starts the log over from its beginning when a commit finds every
// frame already copied. A writer that commits without pause adds frames while
// each checkpoint runs (a checkpoint syncs the disk twice, a write takes tens
// of microseconds), so during such a burst the log grows by about 4 KiB per
// write; the first pause of a millisecond or so lets the thread catch up and
// the next commit starts the log over. Game sessions write in small clumps, so
// the log stays near the threshold. Only past `capPages`, which takes seconds
// of nothing but writes (a bug), does the thread step back and let the
// writer's next commit copy the remaining frames itself: one write then takes
// a millisecond or more, which beats filling the disk.
//
// Whatever the log's size, commits followed by a pause of `kIdleMs` get one
// PASSIVE checkpoint too, so the next commit starts the log over: on a small
// disk the log must not grow towards the threshold at all.
//
// SQLite never shrinks the log file by itself while the database is open, so
// after a burst the file would keep its largest size. Once every frame has
// been copied and no commit has come for `kIdleMs`, the thread runs one
// TRUNCATE checkpoint, which empties the file. It holds the write lock for
// the length of one ftruncate (about half a second for 900 MiB on a busy
// disk): a writer arriving then waits for it (see `truncating`) rather than
// fail, and only after a pause that follows a runaway burst, never inside one.

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/store/SqliteHandle.h"

namespace dl::store {

class WalCheckpointer {
public:
    // About 4 MiB of log with the default 4 KiB page: small enough to keep the
    // log short, large enough that a checkpoint moves many pages at once.
    static constexpr int kDefaultThresholdPages = 1000;
    // About 1 GiB: a quarter of a million writes without a pause.
    static constexpr int kDefaultCapPages = 256 * kDefaultThresholdPages;
    // A log file above this size is emptied once writes pause.
    static constexpr std::uintmax_t kTruncateAboveBytes = 4u << 20;
    static constexpr int kIdleMs = 100;

    // Opens a second connection to `file` and starts the thread. Null when the
    // connection cannot be opened; the caller then keeps SQLite's automatic
    // checkpoint on its own connection.
    static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file,
                                                  int thresholdPages = kDefaultThresholdPages,
                                                  int capPages = kDefaultCapPages);

    // Stops the thread after one last checkpoint. Detach the hook first.
    ~WalCheckpointer();

    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Makes `writer` wake this thread from its commits instead of checkpointing
    // itself. `writer` must be detached (or closed) before this is destroyed.
    void attach(sqlite3* writer);
    static void detach(sqlite3* writer);

    // The thread is emptying the log and holds the write lock meanwhile.
    bool truncating() const { return truncating_.load(std::memory_order_acquire); }

private:
    WalCheckpointer(DbHandle db, std::filesystem::path log, int thresholdPages, int capPages);

    static int onCommit(void* self, sqlite3* writer, const char* schema, int logPages);
    void run();
    int checkpoint(int mode);
    void truncateOncePaused(std::unique_lock<std::mutex>& lock);

    DbHandle db_;
    const std::filesystem::path log_;
    const int thresholdPages_;
    const int capPages_;

    // The log is past the cap: the writer copies the rest itself.
    std::atomic<bool> overCap_{false};
    std::atomic<bool> truncating_{false};
    // Commits seen, so the thread can tell a pause from small writes.
    std::atomic<std::uint64_t> commits_{0};
    // The thread sleeps until the next commit (every commit so far is copied).
    // Set and read in sequential order with `commits_`, so a commit cannot slip
    // between the thread's last look and its sleep.
    std::atomic<bool> parked_{false};
    // The thread is inside a checkpoint; a writer's attempt would only bounce.
    std::atomic<bool> checkpointing_{false};

    // Set by the writer when the log passed the threshold, cleared by the
    // thread when it starts a checkpoint. The writer only takes `mutex_` when
    // it flips this from false to true, once per threshold's worth of pages,
    // and the thread never holds `mutex_` while it checkpoints.
    std::atomic<bool> requested_{false};
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace dl::store
