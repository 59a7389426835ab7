#include "app/Game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/LocalAds.h"
#include "data/Keys.h"
#include "data/Model.h"
#include "data/RaceSlots.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/analytics/EventLog.h"
#include "platform/share/InstallShare.h"
#include "platform/store/DataDirLock.h"
#include "race/RunArchive.h"
#include "scenes/Scenes.h"

namespace dl {

namespace {

// Where the store's reports go, for as long as the store lives: the
// diagnostics always, and the engine's log while the engine has one. Lines
// from before the engine exists wait here; the engine drops `Detach` (one of
// its services) before its log, so the store's last words at shutdown go to
// the diagnostics alone.
struct StoreReports {
    Log* log = nullptr;
    bool echoed = false;  // the log already copies its lines to the diagnostics
    std::vector<std::string> early;

    void operator()(const std::string& line) {
        if (!log || !echoed) diagnostic(LogLevel::Error, line);
        if (log) log->error(line);
        else early.push_back(line);
    }
    struct Detach {
        std::shared_ptr<StoreReports> reports;
        ~Detach() { reports->log = nullptr; }
    };
};

// One game per data folder: a second one says so and leaves before it
// touches anything in it.
std::shared_ptr<DataDirLock> lockOrLeave(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return nullptr;  // the store reports the folder
    std::string why;
    bool inUse = false;
    auto lock = DataDirLock::acquire(dataDir, why, &inUse);
    if (inUse) {
        diagnostic(LogLevel::Error, why + "; close it first.");
        std::exit(2);
    }
    return lock;  // null for a lock file that cannot be made: the store reports it
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

// This run's log file, the one before kept beside it; none where the game
// keeps no log file or the folder takes none.
std::shared_ptr<std::ofstream> openLogFile(const std::filesystem::path& dataDir) {
    if (!os::kLogFile) return nullptr;
    const std::filesystem::path file = dataDir / kLogFileName;
    std::error_code ec;
    std::filesystem::rename(file, file.string() + ".1", ec);
    auto out = std::make_shared<std::ofstream>(file, std::ios::trunc);
    return *out ? out : nullptr;
}

}  // namespace

std::unique_ptr<Engine> makeGame(const GameOptions& o) {
    const std::filesystem::path dataDir = resolveDataDir(kAppName, o.dataDir, o.systemDataDir);
    auto lock = lockOrLeave(dataDir);  // the store shares it from here on, for the game's life
    auto reports = std::make_shared<StoreReports>();
    auto store = PreferenceStore::open(dataDir, [reports](const std::string& line) { (*reports)(line); });
    auto engine = std::make_unique<Engine>(std::move(store));
    for (auto& r : reports->early) engine->log().error(r);  // in the diagnostics already
    reports->early.clear();
    if (o.echoLog) {
        auto file = openLogFile(dataDir);
        engine->log().setEcho([file, verbose = o.verbose](const LogLine& l) {
            if (file && *file) *file << levelName(l.level) << l.text << '\n' << std::flush;
            if (verbose || l.level != LogLevel::Info) diagnostic(l.level, l.text);
        });
    }
    reports->log = &engine->log();
    reports->echoed = o.echoLog;
    engine->provide(std::make_shared<StoreReports::Detach>(StoreReports::Detach{reports}));
    installServices(*engine, o);
    return engine;
}

void assembleEngine(Engine& engine, const EngineParts& parts) {
    engine.setSeed(parts.seed);
    RaceOutcome::of(engine);  // made here unless the engine has one
    installGamePhysics(engine);
    installLocalAds(engine, parts.ads);
    registerGameScenes(engine);
    if (parts.autopilot)
        engine.onSceneLoaded([](Scene& s) {
            if (s.name() == "Race") setAutopilot(s, true);
        });
}

std::unique_ptr<Engine> assembleEngine(const EngineParts& parts) {
    auto engine = std::make_unique<Engine>(PreferenceStore::inMemory());
    assembleEngine(*engine, parts);
    return engine;
}

void installServices(Engine& engine, const GameOptions& o) {
    EngineParts parts{o.seed, {}, o.autoplay};
    parts.ads.seed = o.seed;
    parts.ads.selfClosing = !o.window;
    assembleEngine(engine, parts);
    installAnalytics(engine, resolveDataDir(kAppName, o.dataDir, o.systemDataDir));
    installShare(engine, o.window ? PageMode::Launch : PageMode::Record);
    auto runs = std::make_shared<RunArchive>();
    runs->dataDir = resolveDataDir(kAppName, o.dataDir);
    engine.provide(runs);
}

bool setAutopilot(Scene& scene, bool on) {
    GameObject* player = scene.findWithTag("Player");
    if (!player) return false;
    Component* driver = player->getComponent("AiDriver");
    if (!driver) return false;
    driver->setEnabled(on);
    return true;
}

RaceReport runRaceHeadless(Engine& engine, double maxSeconds) {
    constexpr float kFrame = 1.f / 60.f;
    RaceReport report;
    report.level = Model::of(engine).progress.level();
    engine.loadSceneNow("Race");
    const double start = engine.time().time;
    while (engine.scene() && engine.scene()->name() == "Race" && !engine.quitRequested() &&
           engine.time().time - start < maxSeconds)
        engine.frame(kFrame);
    report.seconds = engine.time().time - start;
    report.endedIn = engine.scene() ? engine.scene()->name() : std::string();
    const RaceOutcome& outcome = RaceOutcome::of(engine);
    report.won = outcome.winlose == 1;
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k)
        report.racers.push_back({std::string(kRaceSlots[k].tag), outcome.place(k), outcome.time(k)});
    return report;
}

}  // namespace dl
