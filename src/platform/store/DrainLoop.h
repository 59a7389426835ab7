#pragma once
// Runs one piece of work, `drain`, whenever it has been asked for: on a
// thread of its own, or, where there are no threads (the browser build), on
// the thread that calls runIfAsked() between frames or waits for it.
//
// Asking is cheap (a lock and a counter) and never waits for a drain. Each
// request gets a ticket; waitFor(ticket) returns once a drain that started
// after that request has finished, so whatever the caller handed over before
// asking has been through `drain`.
//
// The thread lets requests gather for `gatherMs` before it drains, so a burst
// of requests (a frame's writes) is one drain; a waiter cuts that short.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace dl::store {

class DrainLoop {
public:
    // `ownThread` false, or no thread could be started: drains run on the
    // callers' threads (see runIfAsked and waitFor).
    DrainLoop(std::function<void()> drain, bool ownThread, int gatherMs);
    // Drains what was asked for, then stops the thread.
    ~DrainLoop();
    DrainLoop(const DrainLoop&) = delete;
    DrainLoop& operator=(const DrainLoop&) = delete;

    std::uint64_t request();
    void waitFor(std::uint64_t ticket);
    // Without a thread: drains once if anything was asked for. With one: nothing.
    void runIfAsked();
    bool threaded() const { return thread_.joinable(); }

private:
    void run();
    // Drains on this thread; `lock` holds mutex_ on entry and exit.
    void drainHere(std::unique_lock<std::mutex>& lock);

    std::function<void()> drain_;
    const int gatherMs_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the thread: work or a waiter
    std::condition_variable done_;  // waiters: a drain finished
    std::uint64_t asked_ = 0;       // the last ticket given out
    std::uint64_t finished_ = 0;    // every ticket up to this one is drained
    std::uint64_t urgent_ = 0;      // a waiter wants tickets up to this one now
    bool draining_ = false;         // without a thread: one caller drains at a time
    bool idle_ = false;             // the thread waits for work
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace dl::store
