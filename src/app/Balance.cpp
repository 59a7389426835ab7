// The balance sweep: level × seed × bike races spread over workers (each
// race is independent and builds its own engine), gathered into one line
// per level and bike, a summary against the tuning targets, and a chart.
//
// The workers are threads of this process, one engine each, unless asked
// for child processes; both give the same report. (Our Bullet gives each
// thread its own motionless ground body, which Bullet's own build shares
// process-wide and rewrites at every wheel ray: see scripts/bullet-deps.)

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
#include "app/BalanceTasks.h"
#include "app/Career.h"

namespace dl {

namespace {

struct Job {
    int level, bike;
    std::uint64_t seed;
    bool keys = false;
    float lookAhead = 0.f;  // the keyboard player's; 0: its usual distance
};

std::string encode(const BalanceRace& r) {
    std::string s = fmt::format("{} {} {} {} {} {} {} {} {:.3f} {:.3f} {} {} {} {} {} {} {} {:.1f}", r.level, r.bike,
                                r.seed, r.mode == "One vs One" ? "V" : r.mode.substr(0, 1), r.won ? 1 : 0, r.place,
                                r.opponents, r.playerTime, r.raceSeconds, r.longestStuck, r.payout, r.resets, r.score,
                                r.skid, r.nitro, r.keys ? 1 : 0, r.ownSkid, r.lookAhead);
    for (int k = 0; k < r.opponents; ++k) s += fmt::format(" {} {:.3f}", r.rivalPlaces[k], r.rivalTimes[k]);
    return s + "\n";
}

BalanceRace decode(const std::string& line) {
    static const std::map<std::string, std::string> modes = {
        {"C", "Classic"}, {"T", "Time Trial"}, {"V", "One vs One"}, {"E", "Elimination"}, {"n", "none"}};
    std::istringstream in(line);
    BalanceRace r;
    std::string mode;
    int won = 0, keys = 0;
    in >> r.level >> r.bike >> r.seed >> mode >> won >> r.place >> r.opponents >> r.playerTime >> r.raceSeconds >>
        r.longestStuck >> r.payout >> r.resets >> r.score >> r.skid >> r.nitro >> keys >> r.ownSkid >> r.lookAhead;
    r.mode = modes.count(mode) ? modes.at(mode) : mode;
    r.won = won != 0;
    r.keys = keys != 0;
    for (int k = 0; k < r.opponents; ++k) {
        int place = 0;
        float time = 0.f;
        in >> place >> time;
        r.rivalPlaces.push_back(place);
        r.rivalTimes.push_back(time);
    }
    return r;
}

std::string encode(const CareerTally& t, std::uint64_t seed) {
    return fmt::format("{} {} {} {} {} {}\n", seed, t.races, t.wins, t.topLevel, t.racesToTop, t.longestLosing);
}

CareerResult decodeCareer(const std::string& line) {
    std::istringstream in(line);
    CareerResult c;
    in >> c.seed >> c.tally.races >> c.tally.wins >> c.tally.topLevel >> c.tally.racesToTop >> c.tally.longestLosing;
    return c;
}

BalanceWorkers workersOf(const BalanceOptions& o) {
    return o.processes ? BalanceWorkers::Processes : BalanceWorkers::Threads;
}

int workersFor(const BalanceOptions& o, std::size_t tasks) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(o.jobs > 0 ? o.jobs : cores, 1, static_cast<int>(std::max<std::size_t>(tasks, 1)));
}

// `count` careers, with the sweep's races and workers.
std::vector<CareerResult> runCareers(const BalanceOptions& o, int count, std::ostream& progress) {
    const auto careers = static_cast<std::size_t>(std::max(count, 0));
    if (careers == 0) return {};
    std::vector<CareerResult> out;
    const auto lines = runBalanceTasks(
        workersOf(o), careers, workersFor(o, careers),
        [&](std::size_t j) {
            CareerOptions c;
            c.seed = 1 + 1000 * j;  // apart: a career's rounds take the seeds after its own
            c.races = o.careerRaces;
            c.declineOffers = true;
            return encode(playCareer(c), c.seed);
        },
        "careers", progress);
    for (const std::string& line : lines) out.push_back(decodeCareer(line));
    std::sort(out.begin(), out.end(), [](const CareerResult& a, const CareerResult& b) { return a.seed < b.seed; });
    return out;
}

}  // namespace

int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& progress) {
    // The keyboard player races once per look-ahead for the scores, at the
    // first one otherwise; the autopilot once.
    std::vector<float> aims = o.lookAheads.empty() ? std::vector<float>{0.f} : o.lookAheads;
    if (!o.scores) aims.resize(1);
    std::vector<Job> jobs;
    for (bool keys : {false, true}) {
        if (keys != o.keys && !o.scores) continue;
        for (float aim : keys ? aims : std::vector<float>{0.f})
            for (int bike : o.bikes)
                for (int level = o.firstLevel; level <= o.lastLevel; ++level)
                    for (int seed = 1; seed <= o.seeds; ++seed)
                        jobs.push_back({level, bike, static_cast<std::uint64_t>(seed), keys, aim});
    }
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
        const auto lines = runBalanceTasks(
            workersOf(o), jobs.size(), workersFor(o, jobs.size()),
            [&](std::size_t j) {
                return encode(
                    playBalanceRace(jobs[j].level, jobs[j].seed, jobs[j].bike, "", jobs[j].keys, jobs[j].lookAhead));
            },
            "races", progress);
        for (const std::string& line : lines) races.push_back(decode(line));
    }
    if (races.size() != jobs.size()) {
        progress << fmt::format("balance: only {} of {} races came back\n", races.size(), jobs.size());
        return 1;
    }
    const int wanted = o.scores ? 0 : std::max(o.careers, 0);
    const std::vector<CareerResult> careers = runCareers(o, wanted, progress);
    if (careers.size() != static_cast<std::size_t>(wanted)) {
        progress << fmt::format("balance: only {} of {} careers came back\n", careers.size(), o.careers);
        return 1;
    }
    std::sort(races.begin(), races.end(), [](const BalanceRace& a, const BalanceRace& b) {
        return std::tie(a.keys, a.lookAhead, a.bike, a.level, a.seed) <
               std::tie(b.keys, b.lookAhead, b.bike, b.level, b.seed);
    });
    if (o.scores) {
        printScores(races, o, out);
        return 0;
    }
    printBalance(races, o, out);
    printCareers(careers, o, out);
    return writeBalanceChart(races, o, progress) ? 0 : 1;
}

}  // namespace dl
