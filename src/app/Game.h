#pragma once
// Starting the headless core: the store in the data folder, an engine with
// the game's scenes, and a run of the race to its end.

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"

namespace dl {

struct GameOptions {
    std::optional<std::string> dataDir;
    bool autoplay = false;
    std::optional<std::uint64_t> seed;
    bool echoLog = false;  // write log lines to stderr as they happen
};

// An engine on the player's store with every scene registered; store
// problems are written to the log (and to stderr).
std::unique_ptr<Engine> makeGame(const GameOptions& options);

// Loads "Race" for the stored level and runs fixed frames until it has left
// the race or `maxSeconds` of game time have passed. Returns the scene it
// ended in.
std::string runRaceHeadless(Engine& engine, double maxSeconds = 1800.0);

}  // namespace dl
