// The dustline executable: `dustline --headless` runs a race without a
// window, `dustline drive` serves the automation driver on stdin/stdout.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Driver.h"
#include "app/Game.h"
#include "data/Keys.h"
#include "race/LevelCatalogue.h"
#include "race/Player.h"

namespace {

int runDriver(const dl::GameOptions& options) {
    auto engine = dl::makeGame(options);
    dl::Driver driver(*engine);
    std::ios::sync_with_stdio(false);
    std::string line;
    while (!driver.quit() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.handleLine(line) << '\n' << std::flush;
    }
    return 0;
}

int runHeadless(const dl::GameOptions& options) {
    auto engine = dl::makeGame(options);
    const int level = engine->prefs().getInt(dl::keys::LevelNumber);
    const auto mode = dl::levelMode(level);
    std::printf("dustline: racing level %d (%s) headless\n", level, mode ? dl::modeName(*mode) : "no level chosen");
    const std::string endedIn = dl::runRaceHeadless(*engine);
    std::printf("dustline: race over (%s) after %.1f s of game time; now in \"%s\"\n",
                dl::Player::winlose == 1 ? "won" : "lost", engine->time().time, endedIn.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dustline: an arcade quad-bike racer"};
    dl::GameOptions options;
    bool headless = false;
    std::string dataDir;
    std::uint64_t seed = 0;
    auto addCommon = [&](CLI::App& a) {
        a.add_option("--data-dir", dataDir, "folder of the player's saved state");
        a.add_flag("--autoplay", options.autoplay, "the computer drives the player's vehicle");
        a.add_option("--seed", seed, "seed for everything random");
    };
    addCommon(app);
    app.add_flag("--headless", headless, "run without a window: the race for the stored level, to its end");
    CLI::App* drive = app.add_subcommand("drive", "automation driver: JSON commands on stdin, answers on stdout");
    addCommon(*drive);
    CLI11_PARSE(app, argc, argv);

    if (!dataDir.empty()) options.dataDir = dataDir;
    if (app.count("--seed") || drive->count("--seed")) options.seed = seed;
    if (*drive) return runDriver(options);
    options.echoLog = true;
    if (headless) return runHeadless(options);
    std::fprintf(stderr,
                 "dustline: the window front end is not built yet; run `dustline --headless` to play a race "
                 "without a window, or `dustline drive` for the automation driver\n");
    return 2;
}
