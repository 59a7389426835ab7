// The dustline executable: `dustline` opens the game's window,
// `dustline --headless` runs races without one, `dustline drive` serves the
// automation driver on stdin/stdout, `dustline events` prints the analytics.

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Balance.h"
#include "app/Career.h"
#include "app/Driver.h"
#include "app/Game.h"
#include "app/HashCommand.h"
#include "app/RecordsCommand.h"
#include "app/Replay.h"
#include "app/Rounds.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "frontend/FrontEnd.h"
#include "frontend/SystemServices.h"
#include "platform/analytics/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"

namespace {

// main sets this before anything else. handOverToWindow passes it to replaceProcess untouched, so
// the other program parses the very arguments this one was given.
char** gArgs = nullptr;  // the command line, handed on whole to the window's program

#if !DUSTLINE_FRONTEND
// Without the front end built in, a window is the window program's work:
// `dustline-window` beside this one takes the same command line, so the
// tools and the headless core load no window, GL or sound library. Returns
// only when there is no such program, or it could not be started.
int handOverToWindow(const char* without) {
#if defined(DUSTLINE_WINDOW_PROGRAM)
    const std::filesystem::path self = dl::os::ownProgram();
    // When the program's own path is not known, window stays empty too. The existence test is then
    // skipped, and the last message names the bare program instead of a path.
    const std::filesystem::path window = self.empty() ? self : self.parent_path() / DUSTLINE_WINDOW_PROGRAM;
    // With an error_code, exists answers false on a file system error instead of throwing, so such
    // an error ends in the "missing" message.
    std::error_code ec;
    if (!window.empty() && std::filesystem::exists(window, ec)) {
        // On success this program is replaced and nothing below runs. Coming back at all means the
        // start failed, and the returned text says why.
        const std::string why = dl::os::replaceProcess(window, gArgs);
        std::fprintf(stderr, "dustline: could not start the window's program %s: %s\n", window.c_str(), why.c_str());
        return 2;
    }
    std::fprintf(stderr, "dustline: the window's program %s is missing: build it (scripts/run builds it) or use %s\n",
                 window.empty() ? DUSTLINE_WINDOW_PROGRAM : window.c_str(), without);
    return 2;
#else
    std::fprintf(stderr, "dustline: this build has no window (built with DUSTLINE_FRONTEND=OFF); use %s\n", without);
    return 2;
#endif
}
#endif

#if defined(__EMSCRIPTEN__) && DUSTLINE_FRONTEND
// In the browser the page is the driver's other end (window.dustline.drive,
// web/shell.js): the game runs in its canvas, a frame only when a command
// asks, and the scene is drawn after each command.
int runWindow(dl::GameOptions options, int level, int quality, const std::string& scene,
              const dl::fe::FrontEndOptions& fe);

int runDriver(const dl::GameOptions& options) {
    dl::fe::FrontEndOptions fe;
    // The engine exists only once the window has been made, so the Driver is built at the first
    // command, from the view's engine. The outer shared_ptr keeps the lambda copyable and lets its
    // copies share that one Driver.
    auto driver = std::make_shared<std::unique_ptr<dl::Driver>>();
    fe.drive = [driver](dl::fe::FrameView& view, const std::string& line) {
        if (!*driver) *driver = std::make_unique<dl::Driver>(view.engine());
        return (*driver)->handleLine(line);
    };
    // Level 0 and quality -1 mean "not given": runWindow then leaves the stored level and quality
    // as they are.
    return runWindow(options, 0, -1, "Menu", fe);
}
#else
// Reads one command per line and writes one answer per line until the driver is told to quit or
// the input ends. Both ways out return 0.
int runDriver(const dl::GameOptions& options) {
    auto engine = dl::makeGame(options);
    dl::Driver driver(*engine);
    std::ios::sync_with_stdio(false);
    std::string line;
    // quit() is asked before the read, so after a quitting command the loop ends at once instead
    // of waiting for another line.
    while (!driver.quit() && std::getline(std::cin, line)) {
        // A line of only spaces, tabs or a carriage return gets no answer, so a caller that counts
        // answers must not count it.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The flush matters when the output is a pipe: the other end waits for this answer before
        // it sends the next command, and a buffered answer would leave both sides waiting.
        std::cout << driver.handleLine(line) << '\n' << std::flush;
    }
    return 0;
}
#endif

int runHeadless(const dl::GameOptions& options, int level) {
    auto engine = dl::makeGame(options);
    // Choosing a level stores it, as the level select screen does. With none
    // chosen yet (a fresh data folder) the first level is raced.
    dl::Progress& progress = dl::Model::of(*engine).progress;
    // Level 0 means no --level was given. A stored level that has a mode is kept and not written
    // again; one without a mode, such as 0 in a fresh folder, falls back to 1, which the line
    // below then stores.
    if (const int stored = progress.level(); level == 0 && !dl::levelMode(stored)) {
        level = 1;
        if (stored == 0) std::printf("no level chosen yet and no --level: racing level 1\n");
        else std::printf("the stored level %d is no level and no --level: racing level 1\n", stored);
    }
    if (level != 0) progress.setLevel(level);
    // Read back after storing, so the heading names the level the progress really holds, whichever
    // way it was chosen.
    const int stored = progress.level();
    const auto mode = dl::levelMode(stored);
    std::printf("level %d (%s)%s\n", stored, mode ? dl::modeName(*mode) : "no level chosen",
                options.autoplay ? ", autopilot" : "");
    const dl::RaceReport r = dl::runRaceHeadless(*engine);
    for (const auto& racer : r.racers) {
        // No place and no time together mean there is no result to print for this racer. A place
        // without a time is still printed, as not finished.
        if (racer.place == 0 && racer.time == 0.f) continue;
        if (racer.time > 0.f) std::printf("  %-6s place %d  time %.2f s\n", racer.name.c_str(), racer.place, racer.time);
        else std::printf("  %-6s place %d  did not finish\n", racer.name.c_str(), racer.place);
    }
    std::printf("%s after %.1f s of game time; now in \"%s\"\n", r.won ? "won" : "lost", r.seconds, r.endedIn.c_str());
    // A lost race is still a race that ran, so the exit code is 0 either way; only the printed
    // text tells them apart.
    return 0;
}

// "A-B" or "N" as a range of levels within 1 to 50.
bool parseLevels(const std::string& text, dl::BalanceOptions& o) {
    // "7" gives a = 7 and, as no dash follows, b = 7. "3-12" gives 3 and 12. "5-" fails because a
    // dash must be followed by a number, and "9-4" fails the order test below.
    int a = 0, b = 0;
    char dash = 0;
    std::istringstream in(text);
    if (!(in >> a)) return false;
    b = a;
    if (in >> dash && (dash != '-' || !(in >> b))) return false;
    if (a < 1 || b > dl::kLevelCount || a > b) return false;
    // Written only after all the checks, so refused text leaves the options as they were.
    o.firstLevel = a;
    o.lastLevel = b;
    return true;
}

// "W" (the height follows 16:9) or "WxH".
bool parseSize(const std::string& text, dl::fe::FrontEndOptions& fe) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    std::istringstream in(text);
    if (!(in >> w)) return false;
    // Whole-number division: 1280 gives 720, and 1000 gives 562. The smallest and largest widths,
    // 320 and 7680, give 180 and 4320, so a lone width within its limits also passes the height
    // check.
    h = w * 9 / 16;
    // Once anything follows the width it must be an x and a height, with nothing after them:
    // "1280x800" passes, while "1280x" and "1280x800px" are refused.
    if (in >> x && (x != 'x' || !(in >> h) || in >> rest)) return false;
    if (w < 320 || w > 7680 || h < 180 || h > 4320) return false;
    fe.width = w;
    fe.height = h;
    return true;
}

int runRounds(const dl::GameOptions& options, int rounds, const dl::RoundChoices& choices) {
    auto engine = dl::makeGame(options);
    dl::CareerTally tally;
    // The callback runs as each round ends, so the lines appear while the later rounds are still
    // to be played. It also gets a round that reached the results but did not return to the menu,
    // which the returned count leaves out.
    const int done = dl::playRounds(*engine, rounds, [&](const dl::RoundResult& r) {
        tally.add(r);
        const std::string time = r.time > 0.f ? fmt::format("{:.2f} s", r.time) : "did not finish";
        std::printf("level %d (%s): place %d, time %s, score %d, coins %d\n", r.level, r.mode.c_str(), r.place,
                    time.c_str(), r.score, r.coins);
        // Without this, output sent to a file or a pipe would sit in the buffer, and a long run
        // would show no progress.
        std::fflush(stdout);
    }, choices);
    std::printf("career: %s\n", tally.summary().c_str());
    // If 5 rounds are asked for and the third does not get back to the menu, three lines are
    // printed, done is 2 and the exit code is 1.
    if (done < rounds) {
        std::fprintf(stderr, "dustline: only %d of %d rounds could be played\n", done, rounds);
        return 1;
    }
    return 0;
}

int runWindow(dl::GameOptions options, int level, int quality, const std::string& scene,
              const dl::fe::FrontEndOptions& fe) {
#if DUSTLINE_FRONTEND
    // options was taken by value, so these window settings do not reach the caller's copy.
    options.window = true;
    options.systemDataDir = dl::fe::systemDataDir(dl::kAppName);
    return dl::fe::runWindow(
        [&]() -> std::unique_ptr<dl::Engine> {
            // The lambda refers to this function's parameters, so it may be called only while
            // runWindow is still running.
            auto engine = dl::makeGame(options);
            // Tested before the level and quality are stored, so a mistyped --scene changes
            // neither.
            if (!engine->hasScene(scene)) {
                std::fprintf(stderr, "dustline: there is no scene \"%s\" (Menu, Race or Ending)\n", scene.c_str());
                return nullptr;
            }
            dl::Model& model = dl::Model::of(*engine);
            if (level != 0) model.progress.setLevel(level);
            // Chosen as the settings slider does: stored, and in effect at once.
            if (quality >= 0) {
                model.settings.setQuality(quality);
                engine->setQuality(quality);
            }
            // Loaded last, so that a start straight in "Race" finds the level and quality already
            // set.
            engine->loadSceneNow(scene);
            return engine;
        },
        fe);
#else
    // The options are read as ever; the window is another program's.
    (void)options, (void)level, (void)quality, (void)scene, (void)fe;
    return handOverToWindow("--headless");
#endif
}

// `dustline replay`: the kept run of a level, or a recording's file, raced
// again in the window; `--export N FILE` writes the kept run of level N out.
int runReplay(const std::filesystem::path& dataDir, int level, const std::vector<std::string>& exportTo,
              const std::string& file, int speed, dl::fe::FrontEndOptions fe) {
    // Exporting needs no window, so it is done first and works in either build. The two elements
    // are certain to be there: the option is declared to take exactly two values.
    if (!exportTo.empty()) return dl::exportKeptRun(dataDir, exportTo[0], exportTo[1], std::cout, std::cerr);
    auto run = dl::runToReplay(dataDir, level, file, std::cerr);
    // runToReplay has already written its one line on the error stream, so only the exit code is
    // left to give.
    if (!run) return 2;
#if DUSTLINE_FRONTEND
    // Both hooks below hold the same pace. A key changes its speed or pause, and the next display
    // frame runs the recorded frames accordingly.
    auto pace = std::make_shared<dl::ReplayPace>(run, speed);
    fe.runFrames = [pace](dl::Engine& e, float real) { pace->run(e, real); };
    fe.takeKey = [pace](dl::Engine& e, int code, bool down) { pace->key(e, code, down); };
    std::printf("replay of level %d: P pauses, F runs 1x, 2x or 4x, Escape ends\n", run->level);
    return dl::fe::runWindow([run]() { return dl::startReplay(run); }, fe);
#else
    (void)fe, (void)speed;
    // Reached only when there is a run to play. The window's program gets the same command line
    // and looks the run up again itself; "verify" is named as the way to re-run a recording
    // without a window.
    return handOverToWindow("verify");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    gArgs = argv;
    dl::setDiagnosticName(std::string(dl::kAppName));
    CLI::App app{"Dustline: an arcade quad-bike racer"};
    dl::GameOptions options;
    bool headless = false;
    int level = 0;
    std::string dataDir;
    // Used for the main command and for drive. Both bind the same variables, so "dustline --seed 5
    // drive" and "dustline drive --seed 5" set the same seed.
    auto addCommon = [&](CLI::App& a) {
        a.add_option("--data-dir", dataDir, "folder of the player's saved state");
        a.add_flag("--autoplay", options.autoplay, "the computer drives the player's vehicle");
        a.add_option("--seed", options.seed, "seed for the opponents and everything random");
    };
    addCommon(app);
    app.add_flag("--headless", headless, "run without a window: one race of the stored level, to its end");
    // 0 stands for "not given", which the range check keeps apart from a real value: the option
    // itself takes 1 to 1000.
    int rounds = 0;
    app.add_option("--races", rounds, "with --headless: play this many whole rounds from the menu")->check(CLI::Range(1, 1000));
    dl::RoundChoices choices;
    app.add_flag("--decline-offers", choices.declineOffers, "with --races: never take the double-coins offer");
    app.add_option("--level", level, "store this level as the one to race (1 to 50)")->check(CLI::Range(1, 50));
    dl::fe::FrontEndOptions fe;
    std::string scene = "Menu";
    app.add_option("--scene", scene, "the scene the window starts in: Menu, Race or Ending");
    app.add_option("--screenshot", fe.screenshot, "write a PNG of the window to this file and exit");
    app.add_option("--after", fe.after, "with --screenshot: seconds of game time before it is taken")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--click", fe.clicks, "click this button by name (repeatable), one every half second");
    app.add_option("--play", fe.play, "play this script of taps and keys as a person would (docs/frontend.md)")
        ->check(CLI::ExistingFile);
    // 0 is a real quality, so "not given" has to be -1 here.
    int quality = -1;
    app.add_option("--quality", quality, "graphics quality, 0 (Too Low) to 4 (Ultra), stored as the settings do")
        ->check(CLI::Range(0, 4));
    app.add_option("--gl", fe.gl, "OpenGL to ask for: auto (3.3 core, else ES 3.0), desktop (3.3 core) or es (ES 3.0)");
    app.add_flag("--frame-stats", fe.frameStats, "print frame-time percentiles on exit");
    app.add_flag("--verbose", options.verbose, "put every line of the game's log on the terminal, not only warnings and errors");
    app.add_option("--record-sound", fe.recordSound,
                   "write the sound to this file in game time instead of playing it (raw float stereo, 48 kHz)");
    app.add_flag("--fullscreen", fe.fullscreen, "start full screen (F11 or Alt+Enter toggles)");
    std::string size;
    app.add_option("--size", size, "window size in pixels, W (16:9) or WxH");
    CLI::App* drive = app.add_subcommand("drive", "automation driver: JSON commands on stdin, answers on stdout");
    addCommon(*drive);
    CLI::App* events = app.add_subcommand("events", "print the analytics events kept in the data folder");
    events->add_option("--data-dir", dataDir, "folder of the player's saved state");
    CLI::App* records = app.add_subcommand("records", "print the best time and score of every level that has one");
    records->add_option("--data-dir", dataDir, "folder of the player's saved state");
    CLI::App* balance = app.add_subcommand("balance", "race levels × seeds on the autopilot and report the balance");
    dl::BalanceOptions balancing;
    // Kept as text during parsing; parseLevels turns it into numbers once balance is known to be
    // the command.
    std::string levels = "1-30";
    balance->add_option("--levels", levels, "levels to race, A-B (1-30)");
    balance->add_option("--seeds", balancing.seeds, "seeds 1 to N for each level (5)")->check(CLI::Range(1, 1000));
    balance->add_option("--bike", balancing.bikes, "bike 1 (the starter) to 5; repeat or list for several")
        ->delimiter(',')
        ->check(CLI::Range(1, 5));
    balance->add_option("--out", balancing.outDir, "folder for balance.svg (.)");
    balance->add_option("--hold", balancing.hold, "keys held all race instead of the autopilot: up,down,left,right,nitro,handbrake");
    balance->add_flag("--each", balancing.eachRace, "also print a line per race");
    balance->add_flag("--keys", balancing.keys, "the keyboard player (full keys, full throttle, R when stuck) drives");
    balance
        ->add_option("--look-ahead", balancing.lookAheads,
                     "metres down the road the keyboard player steers for (30; more cuts corners); "
                     "with --scores a list, a table each")
        ->delimiter(',')
        ->check(CLI::Range(5.f, 500.f));
    balance->add_flag("--scores", balancing.scores,
                      "race each level on the autopilot and with the keyboard player; print the scores side by side");
    balance->add_option("--careers", balancing.careers, "careers from a fresh install, offers declined (3; 0: none)")
        ->check(CLI::Range(0, 100));
    balance->add_option("--career-races", balancing.careerRaces, "races in each career (120)")->check(CLI::Range(1, 1000));
    balance->add_option("--jobs", balancing.jobs, "workers (one per core)")->check(CLI::Range(1, 256));
    balance->add_flag("--processes", balancing.processes, "the workers are child processes rather than threads");
    CLI::App* verify = app.add_subcommand("verify", "re-run a recorded race and check its result (exit 0 when it matches)");
    // Shared by verify, which requires it, and replay, where leaving it empty means the kept run
    // of a level.
    std::string runFile;
    verify->add_option("FILE", runFile, "a recording (dustline replay --export)")->required();
    CLI::App* replay = app.add_subcommand("replay", "race a kept run again in the window");
    replay->add_option("--data-dir", dataDir, "folder of the player's saved state");
    // Separate from the main --level, which is stored in the player's progress; this one only
    // picks a kept run.
    int replayLevel = 0;
    replay->add_option("--level", replayLevel, "the kept run of this level")->check(CLI::Range(1, 50));
    std::vector<std::string> exportTo;
    replay->add_option("--export", exportTo, "N FILE: write the kept run of level N to FILE")->expected(2);
    replay->add_option("FILE", runFile, "a recording to play");
    int replaySpeed = 1;
    replay->add_option("--speed", replaySpeed, "start at this speed: 1, 2 or 4 (F changes it)")
        ->check(CLI::IsMember({1, 2, 4}));
    // The window's pictures, as for the game.
    replay->add_option("--screenshot", fe.screenshot, "write a PNG of the window to this file and exit");
    replay->add_option("--after", fe.after, "with --screenshot: seconds of the replay's display before it is taken")
        ->check(CLI::Range(0.0, 3600.0));
    replay->add_option("--size", size, "window size in pixels, W (16:9) or WxH");
    CLI::App* hash = app.add_subcommand("hash", "race a level on the autopilot and print hashes of every body's state");
    dl::HashOptions hashing;
    hash->add_option("--level", hashing.level, "the level to race (1 to 50)")->check(CLI::Range(1, 50));
    hash->add_option("--seed", hashing.seed, "seed for the opponents and everything random (1)");
    hash->add_option("--frames", hashing.frames, "frames to run (0.02 s each); without, until the player finishes")
        ->check(CLI::Range(1, 1'000'000));
    // Returns from main here for --help or a bad argument. The variables bound above get their
    // values in this step, so nothing may read them earlier.
    CLI11_PARSE(app, argc, argv);
    // verify and hash come before the data folder is put into the options, as neither is given it.
    if (*verify) return dl::verifyRunFile(runFile, std::cout, std::cerr);
    if (*hash) return dl::printRaceHashes(hashing, std::cout, std::cerr);

    if (*balance) {
        if (!parseLevels(levels, balancing)) {
            std::fprintf(stderr, "dustline balance: --levels takes A-B with 1 <= A <= B <= 50, not \"%s\"\n", levels.c_str());
            return 2;
        }
        return dl::runBalance(balancing, std::cout, std::cerr);
    }

    // Copied only when given, so that otherwise the field keeps its own default for resolveDataDir
    // or makeGame to work from.
    if (!dataDir.empty()) options.dataDir = dataDir;
    if (*drive) return runDriver(options);
    // Comes before replay as well as the game's own window, since both take --size. An empty text
    // leaves the front end's default size.
    if (!size.empty() && !parseSize(size, fe)) {
        std::fprintf(stderr, "dustline: --size takes W or WxH, 320 to 7680 by 180 to 4320 pixels, not \"%s\"\n",
                     size.c_str());
        return 2;
    }
    if (*replay)
        return runReplay(dl::resolveDataDir(dl::kAppName, options.dataDir), replayLevel, exportTo, runFile,
                         replaySpeed, fe);
    if (*events) return dl::printEvents(dl::resolveDataDir(dl::kAppName, options.dataDir), std::cout, std::cerr);
    if (*records) return dl::printRecords(dl::resolveDataDir(dl::kAppName, options.dataDir), std::cout, std::cerr);
    // Set only here, after the subcommands have returned, so it applies to the game itself, with
    // or without a window, and not to drive.
    options.echoLog = true;
    if (headless && !fe.screenshot.empty()) {
        std::fprintf(stderr, "dustline: --screenshot needs the window; leave out --headless to take one\n");
        return 2;
    }
    // --races has an effect only together with --headless. The level is not passed on, because
    // playRounds picks the highest one open in each round.
    if (headless && rounds > 0) return runRounds(options, rounds, choices);
    if (headless) return runHeadless(options, level);
    return runWindow(options, level, quality, scene, fe);
}
