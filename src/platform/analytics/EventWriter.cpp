#include "platform/analytics/EventWriter.h"

#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "platform/os/Os.h"

namespace dl::analytics {

EventWriter::EventWriter(std::filesystem::path file, std::unique_ptr<EventFile> db, std::size_t maxQueued)
    : file_(std::move(file)), maxQueued_(maxQueued), db_(std::move(db)) {
    if constexpr (os::kThreads) thread_ = std::thread([this] { run(); });
}

EventWriter::~EventWriter() {
    if constexpr (!os::kThreads) {
        std::unique_lock lock(mutex_);
        if (!queue_.empty()) writeQueued(lock);  // one more try for rows that failed before
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void EventWriter::push(EventRow row) {
    {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= maxQueued_) queue_.pop_front();
        queue_.push_back(std::move(row));
        ++pushed_;
        ++fresh_;
        // Without a thread the row is written at once: events come a few a
        // race, and the browser's files are in memory until they are copied out.
        if constexpr (!os::kThreads) {
            writeQueued(lock);
            return;
        }
    }
    wake_.notify_one();
}

void EventWriter::flush() {
    if constexpr (!os::kThreads) return;  // every row was tried as it came
    std::unique_lock lock(mutex_);
    const std::uint64_t target = pushed_;
    tried_.wait(lock, [&] { return triedUpTo_ >= target; });
}

std::vector<std::string> EventWriter::takeReports() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

void EventWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Waits for new rows, not for a filled queue; rows put back after a failure would
        // otherwise be retried without pause.
        wake_.wait(lock, [&] { return stopping_ || fresh_ > 0; });
        // Copied before the write, which releases the lock. A stop that arrives meanwhile gets
        // another round, so rows pushed during the write are not left behind.
        const bool last = stopping_;
        // At the end, rows that failed before get one more try.
        if (fresh_ > 0 || (last && !queue_.empty())) writeQueued(lock);
        if (last) break;
    }
}

// Called and left with `lock` held; the disk is written without it.
void EventWriter::writeQueued(std::unique_lock<std::mutex>& lock) {
    // Read while the lock is held: if 5 rows were pushed and 2 more arrive during the write, only
    // 5 count as tried.
    const std::uint64_t upTo = pushed_;
    try {
        std::vector<EventRow> batch(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        fresh_ = 0;
        lock.unlock();
        const std::string why = db_->append(batch);
        lock.lock();
        if (!why.empty()) {
            // Put back in front of rows pushed during the write, which keeps them in order; beyond
            // the limit the oldest go first.
            queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            while (queue_.size() > maxQueued_) queue_.pop_front();
            if (!failed_) {
                failed_ = true;
                reports_.push_back(fmt::format(
                    "Cannot save analytics events to {} ({}); they stay queued and are tried again with the next event.",
                    file_.string(), why));
            }
        }
    } catch (...) {  // out of memory: this batch is lost
        // The exception may come from either side of the unlock, and the caller expects the lock
        // held.
        if (!lock.owns_lock()) lock.lock();
        fresh_ = 0;
    }
    // Reached after failures as well, or flush would wait forever.
    triedUpTo_ = upTo;
    tried_.notify_all();
}

}  // namespace dl::analytics
