#pragma once
// Starting the headless core: the store in the data folder, an engine with
// the game's scenes, and a run of the race to its end.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/LocalAds.h"
#include "platform/engine/Engine.h"

namespace dl {

// The game's name: its data folder's name, and the prefix of the variable
// that may name that folder (DUSTLINE_DATA_DIR).
inline constexpr std::string_view kAppName = "dustline";
// The game's log of a run, in the data folder (see GameOptions::echoLog).
inline constexpr std::string_view kLogFileName = "dustline.log";

struct GameOptions {
    std::optional<std::string> dataDir;
    // The folder the system gives the game, where it has no XDG folders
    // (the window build asks SDL); empty otherwise.
    std::filesystem::path systemDataDir;
    bool autoplay = false;
    std::uint64_t seed = 1;
    // Keep the log in the data folder's dustline.log (the run before in
    // dustline.log.1) and put its warnings and errors on the diagnostics as
    // they happen; with `verbose` every line.
    bool echoLog = false;
    bool verbose = false;
    bool window = false;   // a person plays: ads wait to be closed, pages really open
};

// What every engine of the game is made of, whatever it is made for: the
// run's seed, the race's outcome, physics on Bullet, the stand-in ads and
// the game's scenes, with the player's bike on its autopilot when asked.
// The game (makeGame) adds the data folder's services to it; replay and
// verify, balance, hash and the benchmarks use it as it is, so that a
// recording is raced again on the engine it was raced on.
struct EngineParts {
    std::uint64_t seed = 1;
    LocalAdSettings ads;
    bool autopilot = false;
};
void assembleEngine(Engine& engine, const EngineParts& parts);
// The same on a store in memory.
std::unique_ptr<Engine> assembleEngine(const EngineParts& parts);

// The parts and services the game runs with: the above, and the data
// folder's analytics, kept runs and sharing.
void installServices(Engine& engine, const GameOptions& options);

// An engine on the player's store with every scene registered; store
// problems are written to the log (and to the diagnostics). When another process is
// using the data folder it says so in one line and exits with 2, before
// anything in the folder is touched. With autoplay, the
// player's vehicle is driven by its AiDriver in every race scene.
std::unique_ptr<Engine> makeGame(const GameOptions& options);

// Puts the autopilot of the player's vehicle on or off in the loaded scene.
bool setAutopilot(Scene& scene, bool on);

struct RacerResult {
    std::string name;  // "Player", "AI1" ... "AI4"
    int place;         // 0: never placed
    float time;        // 0: did not finish
};
struct RaceReport {
    int level = 0;
    std::string endedIn;   // the scene the run ended in
    bool won = false;
    double seconds = 0.0;  // game time from the race's load to its end
    std::vector<RacerResult> racers;
};

// Loads "Race" for the stored level and runs fixed frames until the race
// has loaded another scene or `maxSeconds` of game time have passed.
RaceReport runRaceHeadless(Engine& engine, double maxSeconds = 1800.0);

}  // namespace dl
