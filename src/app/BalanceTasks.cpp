/*
 * Runs a numbered set of tasks on threads or child processes and gathers the line of text each
 * returns. Threads draw the next number from a shared counter, while each process has a fixed
 * share and sends its lines back through a pipe. In both cases the calling thread reports progress
 * and waits for all workers before it returns. Lines come back in the order they arrive and a
 * failed task leaves none, so a line must itself tell which task it belongs to.
 */
#include "app/BalanceTasks.h"

#include <condition_variable>
#include <fmt/format.h>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/os/Os.h"

namespace dl {

namespace {

// The progress line moves on in twentieths of the work, and at the end.
void showProgress(std::size_t done, std::size_t tasks, const char* what, std::ostream& progress) {
    // Whole-number division makes the steps: of 50 tasks the third is the first to print, as 60/50
    // is 1 and 40/50 is 0. The count must be at least 1, since done - 1 is unsigned.
    if (done * 20 / tasks != (done - 1) * 20 / tasks || done == tasks)
        progress << fmt::format("\rbalance: {}/{} {}", done, tasks, what) << std::flush;
}

std::optional<std::string> attempt(const BalanceTask& task, std::size_t j) {
    try {
        std::string line = task(j);
        // The newline separates lines on the pipe, so a line must not hold another inside it.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    } catch (...) {  // out of memory in one race: the others still come back
        return std::nullopt;
    }
}

std::vector<std::string> onThreads(std::size_t tasks, int workers, const BalanceTask& task, const char* what,
                                   std::ostream& progress) {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0, settled = 0;
    std::vector<std::string> done;
    auto work = [&] {
        while (true) {
            std::size_t j = 0;
            {
                std::lock_guard lock(mutex);
                if (next == tasks) return;
                j = next++;
            }
            // Runs outside the lock, so the task is called from several threads at once.
            std::optional<std::string> line = attempt(task, j);
            std::lock_guard lock(mutex);
            if (line) done.push_back(std::move(*line));
            ++settled;
            changed.notify_one();
        }
    };
    std::vector<std::thread> threads;
    if constexpr (os::kThreads)
        for (int w = 0; w < workers; ++w) {
            try {
                threads.emplace_back(work);
            } catch (...) {  // no more threads to be had: those started share the work
                break;
            }
        }
    if (threads.empty()) work();  // this thread alone (a build without threads)
    std::size_t shown = 0;
    {
        std::unique_lock lock(mutex);
        while (shown < tasks) {
            // Settled tasks are watched too, because a failed one adds no line and the count shown
            // would never reach the total.
            changed.wait(lock, [&] { return done.size() > shown || settled == tasks; });
            while (shown < done.size()) showProgress(++shown, tasks, what, progress);
            if (settled == tasks) break;
        }
    }
    // The lock is released by now; the workers still need it to see that no task is left.
    for (std::thread& t : threads) t.join();
    progress << "\n";
    return done;
}

std::vector<std::string> onProcesses(std::size_t tasks, int workers, const BalanceTask& task, const char* what,
                                     std::ostream& progress) {
    struct Running {
        os::Worker worker;
        std::string buffer;
    };
    std::vector<Running> running;
    for (int w = 0; w < workers; ++w) {
        auto worker = os::startWorker([&](const os::WorkerSend& send) {
            // With 7 tasks and 3 workers, worker 0 takes 0, 3 and 6, worker 1 takes 1 and 4, and
            // worker 2 takes 2 and 5.
            for (std::size_t j = static_cast<std::size_t>(w); j < tasks; j += static_cast<std::size_t>(workers))
                if (auto line = attempt(task, j); line && !send(*line + "\n")) break;
        });
        if (!worker) break;
        running.push_back({*worker, {}});
    }
    std::vector<std::string> done;
    while (true) {
        // Rebuilt on each pass, as finished workers drop out; the index returned by the wait
        // points into both lists.
        std::vector<os::Handle> open;
        std::vector<Running*> owners;
        for (Running& r : running)
            if (r.worker.output >= 0) {
                open.push_back(r.worker.output);
                owners.push_back(&r);
            }
        if (open.empty()) break;
        const int ready = os::waitReadable(open);
        if (ready < 0) break;
        Running& r = *owners[static_cast<std::size_t>(ready)];
        if (!os::readSome(r.worker.output, r.buffer)) {
            os::closeHandle(r.worker.output);
            r.worker.output = -1;
        }
        // A read may end mid-line, so the rest stays in the buffer: "abc\nde" yields "abc" and
        // keeps "de".
        for (std::size_t nl; (nl = r.buffer.find('\n')) != std::string::npos;) {
            done.push_back(r.buffer.substr(0, nl));
            r.buffer.erase(0, nl + 1);
            showProgress(done.size(), tasks, what, progress);
        }
    }
    for (const Running& r : running) {
        os::closeHandle(r.worker.output);  // when waiting failed: a worker blocked on a full pipe ends
        os::reap(r.worker.pid);
    }
    progress << "\n";
    return done;
}

}  // namespace

std::vector<std::string> runBalanceTasks(BalanceWorkers kind, std::size_t tasks, int workers, const BalanceTask& task,
                                         const char* what, std::ostream& progress) {
    if (tasks == 0) return {};
    return kind == BalanceWorkers::Threads ? onThreads(tasks, workers, task, what, progress)
                                           : onProcesses(tasks, workers, task, what, progress);
}

}  // namespace dl
