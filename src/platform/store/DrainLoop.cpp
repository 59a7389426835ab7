/*
 * Counts requests as tickets and runs the work until the finished count catches up. run() does
 * this on the loop's own thread; without one, waitFor(), runIfAsked() or the destructor drains on
 * the caller's. The mutex guards the counters and flags but is released while the work runs, so
 * request() need not wait for it.
 */
#include "platform/store/DrainLoop.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/os/Os.h"

namespace dl::store {

DrainLoop::DrainLoop(std::function<void()> drain, bool ownThread, int gatherMs)
    : drain_(std::move(drain)), gatherMs_(gatherMs) {
    if constexpr (os::kThreads) {
        if (!ownThread) return;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {  // no thread to be had: the callers drain
        }
    }
}

DrainLoop::~DrainLoop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        return;
    }
    std::uint64_t last = 0;
    {
        std::lock_guard lock(mutex_);
        last = asked_;
    }
    waitFor(last);
}

std::uint64_t DrainLoop::request() {
    bool wake = false;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++asked_;
        // A thread that is draining or gathering needs no signal: it checks asked_ again before it
        // sleeps.
        wake = idle_;
        idle_ = false;  // one wake-up is enough
    }
    if (wake) wake_.notify_one();
    return ticket;
}

void DrainLoop::waitFor(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        if (finished_ >= ticket) return;
        urgent_ = std::max(urgent_, ticket);
        wake_.notify_one();
        done_.wait(lock, [&] { return finished_ >= ticket; });
        return;
    }
    while (finished_ < ticket) {
        // The drain under way may have started before this ticket, so the loop checks again after
        // it.
        if (draining_) {
            done_.wait(lock);
        } else {
            drainHere(lock);
        }
    }
}

void DrainLoop::runIfAsked() {
    if (thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    if (!draining_ && finished_ < asked_) drainHere(lock);
}

void DrainLoop::drainHere(std::unique_lock<std::mutex>& lock) {
    draining_ = true;
    // Taken before unlocking: if asked_ is 5 here and ticket 6 comes during the work, finished_
    // becomes 5 and 6 gets a later drain.
    const std::uint64_t ticket = asked_;
    lock.unlock();
    try {
        drain_();
    } catch (...) {  // the work reports its own failures; nothing may escape to the game
    }
    lock.lock();
    finished_ = std::max(finished_, ticket);
    draining_ = false;
    done_.notify_all();
}

void DrainLoop::run() {
    std::unique_lock lock(mutex_);
    const auto gather = std::chrono::milliseconds(gatherMs_);
    for (;;) {
        idle_ = true;
        wake_.wait(lock, [&] { return stopping_ || asked_ > finished_; });
        idle_ = false;
        if (asked_ == finished_) break;  // stopping, and nothing is left
        if (!stopping_ && urgent_ <= finished_) {
            // New requests do not end this wait; a waiter, the destructor or the time running out
            // does.
            wake_.wait_for(lock, gather, [&] { return stopping_ || urgent_ > finished_; });
        }
        drainHere(lock);
    }
}

}  // namespace dl::store
