#pragma once
// The balance sweep's workers: `tasks` independent tasks (a race, a
// career), each answering one line of text, run on `workers` threads of
// this process, or on as many child processes. Every task builds engines of
// its own and nothing of a race is kept process-wide, so the two give the
// same lines; the lines come back in whatever order the tasks finish.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dl {

using BalanceTask = std::function<std::string(std::size_t)>;

enum class BalanceWorkers { Threads, Processes };

// A task that fails (throws) answers no line; the caller counts what came
// back. `what` names the tasks in the progress line.
std::vector<std::string> runBalanceTasks(BalanceWorkers kind, std::size_t tasks, int workers, const BalanceTask& task,
                                         const char* what, std::ostream& progress);

}  // namespace dl
