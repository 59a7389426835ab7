// The driver's ad and analytics commands on the real services.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "ads/LocalAds.h"
#include "app/Driver.h"
#include "platform/analytics/EventLog.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Sends JSON command lines to an in-process driver and checks the ad and analytics commands
// against services installed on the bench's engine. SetUp installs the services, registers the
// scenes and loads Menu, so each test starts with a scene running. Commands go in through send(),
// while the game's side is played by calling the services directly on the same engine. What one
// side does must then show up on the other.
class DriverServicesTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("dustline-driver-services-" + std::to_string(::getpid()));
    test::Bench bench;
    // Declared after bench because members are built in order and the driver needs the engine to
    // exist.
    Driver driver{*bench.engine};
    void SetUp() override {
        fs::remove_all(dir);
        installLocalAds(*bench.engine);
        installAnalytics(*bench.engine, dir);
        registerGameScenes(*bench.engine);
        driver.handleLine(R"({"cmd":"load","scene":"Menu"})");
    }
    void TearDown() override {
        // The engine goes first, so whatever its services do while shutting down happens before
        // the folder is removed.
        bench.engine.reset();
        fs::remove_all(dir);
    }
    json send(const std::string& line) { return json::parse(driver.handleLine(line)); }
};

TEST_F(DriverServicesTest, AdsPinsKindsAndReportsTheServiceState) {
    json a = send(R"({"cmd":"ads","banner":true,"rewarded":false})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["loaded"]["banner"], true);
    EXPECT_EQ(a["loaded"]["rewarded"], false);
    EXPECT_EQ(a["bannerShown"], false);
    EXPECT_EQ(a["bannerAlign"], nullptr);
    EXPECT_EQ(a["consent"], nullptr);
    EXPECT_EQ(a["shows"], (json{{"banner", 0}, {"interstitial", 0}, {"rewarded", 0}}));
    bench.engine->service<AdService>()->showBanner(33);
    // With no kind named, the command changes nothing and only reports the state.
    a = send(R"({"cmd":"ads"})");
    EXPECT_EQ(a["bannerShown"], true);
    EXPECT_EQ(a["bannerAlign"], 33);
    EXPECT_EQ(a["loaded"]["banner"], true);  // pinned: showing does not use it up
}

TEST_F(DriverServicesTest, AdEventsReachTheGameCallbacksAndBadOnesAreRefused) {
    int seen = 0;
    bench.engine->service<AdService>()->setRewardedCallback([&](int code, const AdError&) { seen = code; });
    // The code is passed on unchanged: 2001 arrives as AdEvent::AdReward.
    EXPECT_EQ(send(R"({"cmd":"adevent","kind":"rewarded","event":2001})")["ok"], true);
    EXPECT_EQ(seen, AdEvent::AdReward);
    // One unknown kind, then two commands with no event code.
    for (const char* bad : {R"({"cmd":"adevent","kind":"popup","event":1})", R"({"cmd":"adevent","kind":"banner"})",
                            R"({"cmd":"adevent","kind":"init"})"})
        EXPECT_EQ(send(bad)["ok"], false) << bad;
}

TEST_F(DriverServicesTest, EventsAnswerWhatWasSentSinceTheLastCall) {
    bench.engine->service<Analytics>()->customEvent("LevelNumber", {{"Level", std::int64_t{7}}, {"Mode", "x"}});
    json a = send(R"({"cmd":"events"})");
    ASSERT_EQ(a["events"].size(), 1u);
    EXPECT_EQ(a["events"][0], (json{{"name", "LevelNumber"}, {"params", {{"Level", 7}, {"Mode", "x"}}}}));
    // Answering hands the events over, so a second call finds none.
    EXPECT_TRUE(send(R"({"cmd":"events"})")["events"].empty());
}

}  // namespace
}  // namespace dl
