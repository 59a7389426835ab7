// The balance sweep: level × seed × bike races spread over worker
// processes (each race is independent and the game keeps process-wide
// state, so processes rather than threads), gathered into one line per
// level and bike, a summary against the tuning targets, and a chart.

#include "app/Balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/BalanceReport.h"
#include "platform/os/Os.h"

namespace dl {

namespace {

// One race to run. Workers read the list through a reference, so it must be complete before the
// first one starts.
struct Job {
    int level, bike;
    std::uint64_t seed;
};

// One race as a line of fields separated by spaces, in the order decode reads them; change both
// together. The mode shrinks to one letter because "One vs One" contains spaces. Race and rival
// times keep three decimals, so 83.45678 arrives as 83.457.
std::string encode(const BalanceRace& r) {
    std::string s = fmt::format("{} {} {} {} {} {} {} {} {:.3f} {:.3f} {} {}", r.level, r.bike, r.seed,
                                r.mode == "One vs One" ? "V" : r.mode.substr(0, 1), r.won ? 1 : 0, r.place,
                                r.opponents, r.playerTime, r.raceSeconds, r.longestStuck, r.payout, r.resets);
    // The opponents field already written tells decode how many pairs follow, so both rival lists
    // must hold at least that many entries.
    for (int k = 0; k < r.opponents; ++k) s += fmt::format(" {} {:.3f}", r.rivalPlaces[k], r.rivalTimes[k]);
    return s + "\n";
}

BalanceRace decode(const std::string& line) {
    static const std::map<std::string, std::string> modes = {
        {"C", "Classic"}, {"T", "Time Trial"}, {"V", "One vs One"}, {"E", "Elimination"}, {"n", "none"}};
    std::istringstream in(line);
    BalanceRace r;
    std::string mode;
    int won = 0;
    in >> r.level >> r.bike >> r.seed >> mode >> won >> r.place >> r.opponents >> r.playerTime >> r.raceSeconds >>
        r.longestStuck >> r.payout >> r.resets;
    // A letter missing from the table is kept as it came.
    r.mode = modes.count(mode) ? modes.at(mode) : mode;
    r.won = won != 0;
    for (int k = 0; k < r.opponents; ++k) {
        int place = 0;
        float time = 0.f;
        in >> place >> time;
        r.rivalPlaces.push_back(place);
        r.rivalTimes.push_back(time);
    }
    return r;
}

// Runs the jobs on `workers` child processes; each writes one line per race.
std::vector<BalanceRace> runJobs(const std::vector<Job>& jobs, int workers, std::ostream& progress) {
    struct Running {
        os::Worker worker;
        // Bytes received but not yet decoded, which may end in the middle of a line.
        std::string buffer;
    };
    std::vector<Running> running;
    for (int w = 0; w < workers; ++w) {
        auto worker = os::startWorker([&](const os::WorkerSend& send) {
            // Worker w takes every workers-th job from w on, so each job has exactly one owner
            // without any coordination: with 10 jobs and 4 workers, worker 1 races jobs 1, 5 and
            // 9.
            for (std::size_t j = static_cast<std::size_t>(w); j < jobs.size(); j += static_cast<std::size_t>(workers))
                if (!send(encode(playBalanceRace(jobs[j].level, jobs[j].seed, jobs[j].bike, "")))) break;
        });
        // The shares of this worker and those after it are then not raced, and runBalance notices
        // the missing races by their count.
        if (!worker) break;
        running.push_back({*worker, {}});
    }
    std::vector<BalanceRace> done;
    while (true) {
        std::vector<os::Handle> open;
        // Runs parallel to `open`, so that the index waitReadable returns also finds the worker.
        // Both are rebuilt on each turn because finished workers drop out.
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
            // Marks the worker as finished, so it is no longer waited on; complete lines left in
            // its buffer are still decoded below.
            r.worker.output = -1;
        }
        // One read may bring several lines or part of one; an unfinished tail waits for the next
        // read.
        for (std::size_t nl; (nl = r.buffer.find('\n')) != std::string::npos;) {
            done.push_back(decode(r.buffer.substr(0, nl)));
            r.buffer.erase(0, nl + 1);
            // Reports at each twentieth of the sweep and at the end: with 200 jobs, race 10 moves
            // the quotient from 0 to 1 and prints. The divisor is not zero, as runBalance turns an
            // empty list away.
            if (done.size() * 20 / jobs.size() != (done.size() - 1) * 20 / jobs.size() || done.size() == jobs.size())
                progress << fmt::format("\rbalance: {}/{} races", done.size(), jobs.size()) << std::flush;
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

// Returns 0 when the chart was written, 1 when races are missing or the chart failed, and 2 when
// there was nothing to race.
int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& progress) {
    std::vector<Job> jobs;
    for (int bike : o.bikes)
        for (int level = o.firstLevel; level <= o.lastLevel; ++level)
            for (int seed = 1; seed <= o.seeds; ++seed) jobs.push_back({level, bike, static_cast<std::uint64_t>(seed)});
    if (jobs.empty()) {
        progress << "balance: nothing to race (check --levels and --seeds)\n";
        return 2;
    }
    std::vector<BalanceRace> races;
    if (!o.hold.empty()) {
        // Held keys race in this process, one after another: a handful of races.
        for (const Job& j : jobs) {
            races.push_back(playBalanceRace(j.level, j.seed, j.bike, o.hold));
            progress << fmt::format("\rbalance: {}/{} races", races.size(), jobs.size()) << std::flush;
        }
        progress << "\n";
    } else {
        // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Never more workers than races: 8 cores and 3 jobs give 3 workers.
        const int workers = std::clamp(o.jobs > 0 ? o.jobs : cores, 1, static_cast<int>(jobs.size()));
        races = runJobs(jobs, workers, progress);
    }
    // An incomplete sweep prints no summary and writes no chart.
    if (races.size() != jobs.size()) {
        progress << fmt::format("balance: only {} of {} races came back\n", races.size(), jobs.size());
        return 1;
    }
    // Worker results arrive in the order they finish; sorting makes the report independent of that
    // and of the number of workers.
    std::sort(races.begin(), races.end(), [](const BalanceRace& a, const BalanceRace& b) {
        return std::tie(a.bike, a.level, a.seed) < std::tie(b.bike, b.level, b.seed);
    });
    printBalance(races, o, out);
    // The report is already printed by now, even if the chart fails and the result is 1.
    return writeBalanceChart(races, o, progress) ? 0 : 1;
}

}  // namespace dl
