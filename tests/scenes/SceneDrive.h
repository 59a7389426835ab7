/*
 * Runs the game's scenes on a test bench and turns driver commands into short calls. Each helper
 * sends one JSON line through ok(), which fails the test if the command is refused and hands back
 * the answer. Objects are addressed by name, so a scene must be loaded before they are queried or
 * clicked.
 */
#pragma once
// The game's scenes and services on a bench, and the automation driver on
// it, for tests that play a built scene as a player would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "Fixture.h"
#include "ads/LocalAds.h"
#include "app/Driver.h"
#include "platform/analytics/EventLog.h"
#include "scenes/Scenes.h"

namespace dl::test {

class SceneDrive {
public:
    using json = nlohmann::json;

    // `folder` names the scratch folder of this test's analytics.
    explicit SceneDrive(const std::string& folder = "scene")
        : dir_(std::filesystem::temp_directory_path() / ("dustline-" + folder + "-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(dir_);
        installLocalAds(*bench.engine);
        installAnalytics(*bench.engine, dir_);
        registerGameScenes(*bench.engine);
    }
    ~SceneDrive() {
        // The engine goes first, so that its analytics are gone before their folder is removed.
        bench.engine.reset();
        std::filesystem::remove_all(dir_);
    }

    json ok(const json& command) {
        json a = json::parse(driver.handleLine(command.dump()));
        // An expectation, so the test carries on after a refused command.
        EXPECT_EQ(a.value("ok", false), true) << command.dump() << " -> " << a.dump();
        return a;
    }
    void load(const std::string& scene) { ok({{"cmd", "load"}, {"scene", scene}}); }
    json get(const std::string& path) { return ok({{"cmd", "get"}, {"path", path}})["value"]; }
    bool shown(const std::string& name) { return get("@" + name + ".activeInHierarchy") == true; }
    std::string text(const std::string& name) { return get("@" + name + ".text"); }
    bool click(const std::string& name) { return ok({{"cmd", "click"}, {"object", name}})["clicked"] == true; }
    void pref(const std::string& key, int v) { ok({{"cmd", "pref"}, {"key", key}, {"type", "int"}, {"value", v}}); }
    int prefInt(const std::string& key) { return ok({{"cmd", "pref"}, {"key", key}, {"type", "int"}})["value"]; }
    std::string scene() { return ok({{"cmd", "engine"}})["scene"]; }

    Bench bench;
    // Declared after the bench, whose engine it is built on.
    Driver driver{*bench.engine};

private:
    std::filesystem::path dir_;
};

}  // namespace dl::test
