#pragma once
// The event log's writer thread: rows are queued by the game's thread and
// appended to the file in batches, one transaction each, so no frame waits
// for the disk. A batch that fails stays queued, ahead of newer rows, and is
// tried again with the next one; the first failure is kept as a report for
// the game's thread to pick up. A build without threads (the browser's)
// writes each row as it is pushed, on the game's thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/EventFile.h"

namespace dl::analytics {

class EventWriter {
public:
    // Starts the thread (where the build has threads); throws std::system_error
    // when there is none to be had.
    EventWriter(std::filesystem::path file, std::unique_ptr<EventFile> db, std::size_t maxQueued);
    // Tries once more to write what is queued, then stops the thread.
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    void push(EventRow row);
    // Waits until every row pushed so far has been tried.
    void flush();
    std::vector<std::string> takeReports();

private:
    void run();
    void writeQueued(std::unique_lock<std::mutex>& lock);

    const std::filesystem::path file_;
    const std::size_t maxQueued_;
    std::unique_ptr<EventFile> db_;  // the thread's alone

    std::mutex mutex_;
    std::condition_variable wake_, tried_;
    std::deque<EventRow> queue_;
    std::uint64_t pushed_ = 0, triedUpTo_ = 0;  // rows pushed; rows the thread has tried
    std::size_t fresh_ = 0;                     // queued rows not tried yet
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::string> reports_;
    std::thread thread_;
};

}  // namespace dl::analytics
