#include "platform/store/LastingStorage.h"

#include <utility>

namespace dl::store {

namespace {
// The page and the game share one thread; the store reads this twice a second.
std::string gProblem;
}  // namespace

void setLastingStorageProblem(std::string line) { gProblem = std::move(line); }

std::optional<std::string> lastingStorageProblem() {
    if (gProblem.empty()) return std::nullopt;
    return gProblem;
}

}  // namespace dl::store
