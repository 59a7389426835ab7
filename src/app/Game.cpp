#include "app/Game.h"

#include <cstdio>
#include <vector>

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
    registerGameScenes(*engine);
    return engine;
}

std::string runRaceHeadless(Engine& engine, double maxSeconds) {
    constexpr float kFrame = 1.f / 60.f;
    engine.loadSceneNow("Race");
    double elapsed = 0.0;
    while (engine.scene() && engine.scene()->name() == "Race" && !engine.quitRequested() &&
           elapsed < maxSeconds) {
        engine.frame(kFrame);
        elapsed += kFrame;
    }
    return engine.scene() ? engine.scene()->name() : std::string();
}

}  // namespace dl
