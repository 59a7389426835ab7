#include "app/Game.h"

#include <cstdio>

#include "ads/LocalAds.h"
#include "data/Keys.h"
#include "platform/analytics/EventLog.h"
#include "platform/share/InstallShare.h"
#include "race/Player.h"
#include "scenes/Scenes.h"

namespace dl {

std::unique_ptr<Engine> makeGame(const GameOptions& o) {
    std::vector<std::string> reports;
    auto store = PreferenceStore::open(resolveDataDir(o.dataDir), [&](const std::string& line) {
        reports.push_back(line);
        std::fprintf(stderr, "dustline: %s\n", line.c_str());
    });
    auto engine = std::make_unique<Engine>(std::move(store));
    if (o.echoLog)
        engine->log().setEcho([](const LogLine& l) { std::fprintf(stderr, "%s\n", l.text.c_str()); });
    for (auto& r : reports) engine->log().error(r);
    engine->setSeed(o.seed);
    installServices(*engine, o);
    registerGameScenes(*engine);
    if (o.autoplay)
        engine->onSceneLoaded([](Scene& s) {
            if (s.name() == "Race") setAutopilot(s, true);
        });
    return engine;
}

void installServices(Engine& engine, const GameOptions& o) {
    installGamePhysics(engine);
    LocalAdSettings ads;
    ads.seed = o.seed;
    ads.selfClosing = !o.window;
    installLocalAds(engine, ads);
    installAnalytics(engine, resolveDataDir(o.dataDir));
    installShare(engine, o.window ? PageMode::Launch : PageMode::Record);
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
    report.level = engine.prefs().getInt(keys::LevelNumber);
    engine.loadSceneNow("Race");
    const double start = engine.time().time;
    while (engine.scene() && engine.scene()->name() == "Race" && !engine.quitRequested() &&
           engine.time().time - start < maxSeconds)
        engine.frame(kFrame);
    report.seconds = engine.time().time - start;
    report.endedIn = engine.scene() ? engine.scene()->name() : std::string();
    report.won = Player::winlose == 1;
    PreferenceStore& p = engine.prefs();
    report.racers = {
        {"Player", p.getInt(keys::PlayerPosition), p.getFloat(keys::playertime)},
        {"AI1", p.getInt(keys::A1Position), p.getFloat(keys::a1)},
        {"AI2", p.getInt(keys::A2Position), p.getFloat(keys::a2)},
        {"AI3", p.getInt(keys::A3Position), p.getFloat(keys::a3)},
        {"AI4", p.getInt(keys::A4Position), p.getFloat(keys::a4)},
    };
    return report;
}

}  // namespace dl
