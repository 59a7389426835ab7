// The balance sweep's workers: threads give the report the child processes
// gave, and each task runs once, a failing one answering no line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/Balance.h"
#include "app/BalanceTasks.h"

namespace dl {
namespace {

// Tests the task runner by itself with made-up tasks, then a small sweep from end to end. The
// first test hands plain functions to runBalanceTasks and compares the lines that come back. The
// second calls runBalance twice, changing only the processes flag, and compares the two texts in
// full.
TEST(BalanceTasksTest, EveryTaskRunsOnceAndAFailingOneAnswersNothing) {
    struct Case {
        BalanceWorkers kind;
        std::size_t tasks;
        int workers;
    };
    const Case cases[] = {
        {BalanceWorkers::Threads, 7, 3},   {BalanceWorkers::Threads, 2, 8},   {BalanceWorkers::Threads, 5, 1},
        {BalanceWorkers::Processes, 7, 3}, {BalanceWorkers::Processes, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kind == BalanceWorkers::Threads ? "threads" : "processes") << " "
                                          << c.tasks << " tasks on " << c.workers);
        std::ostringstream progress;
        auto lines = runBalanceTasks(
            c.kind, c.tasks, c.workers,
            [](std::size_t j) -> std::string {
                if (j == 1) throw std::runtime_error("task 1 fails");
                return "task " + std::to_string(j) + "\n";
            },
            "tasks", progress);
        // Workers may finish in any order. Text order matches number order only because the task
        // numbers stay below ten: "task 10" would sort before "task 2".
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> expected;
        for (std::size_t j = 0; j < c.tasks; ++j)
            if (j != 1) expected.push_back("task " + std::to_string(j));
        // Comparing whole vectors catches a task run twice as well as a missing one: seven tasks
        // must give six lines, without their newlines.
        EXPECT_EQ(lines, expected);
    }
}

TEST(BalanceTasksTest, ThreadsGiveTheReportTheProcessesGave) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("dustline-balance-tasks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    BalanceOptions o;
    o.firstLevel = 1;
    o.lastLevel = 3;
    o.seeds = 2;
    o.bikes = {1, 2};
    o.eachRace = true;
    o.careers = 2;
    o.careerRaces = 3;
    o.jobs = 3;
    o.outDir = dir.string();
    auto report = [&](bool threads) {
        o.processes = !threads;
        std::ostringstream out, progress;
        EXPECT_EQ(runBalance(o, out, progress), 0);
        return out.str();
    };
    const std::string forked = report(false);
    const std::string threaded = report(true);
    // Shows that the report got as far as the careers, so the comparison below cannot pass on two
    // empty texts.
    EXPECT_NE(forked.find("careers of 3 races"), std::string::npos) << forked;
    EXPECT_EQ(threaded, forked);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl
