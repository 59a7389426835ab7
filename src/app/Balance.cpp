// The balance sweep: level × seed × bike races spread over worker
// processes (each race is independent and the game keeps process-wide
// state, so processes rather than threads), gathered into one line per
// level and bike, a summary against the tuning targets, and a chart.

#include "app/Balance.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/BalanceReport.h"

namespace dl {

namespace {

struct Job {
    int level, bike;
    std::uint64_t seed;
};

std::string encode(const BalanceRace& r) {
    std::string s = fmt::format("{} {} {} {} {} {} {} {} {:.3f} {:.3f} {} {}", r.level, r.bike, r.seed,
                                r.mode == "One vs One" ? "V" : r.mode.substr(0, 1), r.won ? 1 : 0, r.place,
                                r.opponents, r.playerTime, r.raceSeconds, r.longestStuck, r.payout, r.resets);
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
    struct Worker {
        pid_t pid;
        int fd;
        std::string buffer;
    };
    std::vector<Worker> running;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (pipe(fds) != 0) break;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (std::size_t j = static_cast<std::size_t>(w); j < jobs.size(); j += static_cast<std::size_t>(workers)) {
                const std::string line = encode(playBalanceRace(jobs[j].level, jobs[j].seed, jobs[j].bike, ""));
                if (write(fds[1], line.data(), line.size()) < 0) break;
            }
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        running.push_back({pid, fds[0], {}});
    }
    std::vector<BalanceRace> done;
    while (true) {
        std::vector<pollfd> polls;
        for (const Worker& w : running)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) break;
        for (Worker& w : running) {
            if (w.fd < 0) continue;
            char chunk[4096];
            const ssize_t n = read(w.fd, chunk, sizeof chunk);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            if (n < 0) continue;
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
                done.push_back(decode(w.buffer.substr(0, nl)));
                w.buffer.erase(0, nl + 1);
                if (done.size() * 20 / jobs.size() != (done.size() - 1) * 20 / jobs.size() || done.size() == jobs.size())
                    progress << fmt::format("\rbalance: {}/{} races", done.size(), jobs.size()) << std::flush;
            }
            break;  // poll again: only this worker is known to be readable
        }
    }
    for (const Worker& w : running) waitpid(w.pid, nullptr, 0);
    progress << "\n";
    return done;
}

}  // namespace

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
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const int workers = std::clamp(o.jobs > 0 ? o.jobs : cores, 1, static_cast<int>(jobs.size()));
        races = runJobs(jobs, workers, progress);
    }
    if (races.size() != jobs.size()) {
        progress << fmt::format("balance: only {} of {} races came back\n", races.size(), jobs.size());
        return 1;
    }
    std::sort(races.begin(), races.end(), [](const BalanceRace& a, const BalanceRace& b) {
        return std::tie(a.bike, a.level, a.seed) < std::tie(b.bike, b.level, b.seed);
    });
    printBalance(races, o, out);
    return writeBalanceChart(races, o, progress) ? 0 : 1;
}

}  // namespace dl
