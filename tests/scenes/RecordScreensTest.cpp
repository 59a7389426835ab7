// The records on the built scenes, played through the driver: the results
// show "New record!" only on a new best time, with the time it beat beside
// it; a won race counts for the level raced, not the one the win unlocks;
// the level select shows each unlocked level's best time; the settings'
// Ghost button turns the setting over; the driver reads them all.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SceneDrive.h"
#include "data/Keys.h"
#include "data/Records.h"

namespace dl {
namespace {

using nlohmann::json;

class RecordScreens : public ::testing::Test, protected test::SceneDrive {
protected:
    RecordScreens() : SceneDrive("record-screens") { pref(std::string(keys::onlyone), 2); }

    Records& records() { return Records::of(*bench.engine); }
    // The results of a race of `level` that the player ended in `time` (0: never crossed the line).
    void results(int level, float time) {
        records().noteRace(level);
        bench.prefs().setInt(keys::PlayerPosition, 1);
        bench.prefs().setFloat(keys::playertime, time);
        load("Ending");
        ok({{"cmd", "advance"}, {"seconds", 2.5}});
    }
};

TEST_F(RecordScreens, NewRecordShowsOnlyOnANewBestTimeWithTheTimeItBeat) {
    struct Race {
        float time;
        bool newRecord;
        const char* beside;  // null: nothing beside it
        float bestAfter;
    };
    const Race races[] = {
        {80.f, true, nullptr, 80.f},                 // the level's first record
        {90.f, false, nullptr, 80.f},                // slower
        {75.3f, true, "Previous best 1:20.00", 75.3f},
        {75.3f, false, nullptr, 75.3f},              // only as fast
        {0.f, false, nullptr, 75.3f},                // not finished
    };
    for (const Race& r : races) {
        SCOPED_TRACE(r.time);
        results(5, r.time);
        EXPECT_TRUE(shown("MainPanel"));
        EXPECT_EQ(shown("NewRecord"), r.newRecord);
        EXPECT_EQ(shown("PreviousBest"), r.beside != nullptr);
        if (r.beside) {
            EXPECT_EQ(text("PreviousBest"), r.beside);
        }
        if (r.newRecord) {
            EXPECT_EQ(text("NewRecord"), "New record!");
        }
        EXPECT_FLOAT_EQ(records().record(5)->bestTime, r.bestAfter);
    }
}

TEST_F(RecordScreens, AWonRaceCountsForTheLevelRacedNotTheOneItUnlocks) {
    pref(std::string(keys::LevelNumber), 5);
    pref(std::string(keys::LockNumber), 5);
    load("Race");
    bench.prefs().setInt(keys::PlayerPosition, 1);
    bench.prefs().setFloat(keys::playertime, 71.5f);
    ok({{"cmd", "call"}, {"path", "Player"}, {"method", "Win"}});
    ok({{"cmd", "step"}});
    ASSERT_EQ(scene(), "Ending");
    EXPECT_EQ(prefInt(std::string(keys::LevelNumber)), 6);
    EXPECT_TRUE(get("@NewRecord.active"));

    const json answer = ok({{"cmd", "records"}});
    ASSERT_EQ(answer["records"].size(), 1u);
    EXPECT_EQ(answer["records"][0]["level"], 5);
    EXPECT_EQ(answer["records"][0]["mode"], "One vs One");
    EXPECT_FLOAT_EQ(answer["records"][0]["time"].get<float>(), 71.5f);
    EXPECT_EQ(answer["records"][0]["score"], get("playerStatistics.total"));
    EXPECT_EQ(answer["ghost"], true);
}

TEST_F(RecordScreens, TheLevelSelectShowsTheBestTimeUnderEachUnlockedLevel) {
    records().settle({1, 72.72f, 100}, "2026-12-24");
    records().settle({2, 67.f, 100}, "2026-12-24");
    records().settle({4, 65.5f, 100}, "2026-12-24");  // on record, but locked here
    pref(std::string(keys::LockNumber), 3);
    load("Menu");
    EXPECT_TRUE(click("PlayBtn"));
    const std::pair<const char*, const char*> under[] = {
        {"LevelBest1", "1:12.72"}, {"LevelBest2", "1:07.00"}, {"LevelBest3", nullptr}, {"LevelBest4", nullptr}};
    for (const auto& [label, time] : under) {
        EXPECT_EQ(shown(label), time != nullptr) << label;
        if (time) {
            EXPECT_EQ(text(label), time) << label;
        }
    }
    EXPECT_EQ(get("LevelScreen.bestTimes.length"), 50);
}

TEST_F(RecordScreens, TheGhostButtonTurnsTheSettingOverAndTheMenuShowsItNextTime) {
    load("Menu");
    EXPECT_TRUE(click("SettingsBtn"));
    EXPECT_TRUE(shown("GhostON"));
    EXPECT_FALSE(shown("GhostOFF"));
    EXPECT_TRUE(click("GhostBtn"));
    EXPECT_FALSE(ghostOn(*bench.engine));
    EXPECT_TRUE(shown("GhostOFF"));
    EXPECT_FALSE(shown("GhostON"));

    load("Menu");
    EXPECT_TRUE(click("SettingsBtn"));
    EXPECT_TRUE(shown("GhostOFF"));
    EXPECT_EQ(ok({{"cmd", "records"}})["ghost"], false);
    EXPECT_EQ(ok({{"cmd", "records"}, {"ghost", true}})["ghost"], true);
    EXPECT_TRUE(ghostOn(*bench.engine));
    const json bad = json::parse(driver.handleLine(R"({"cmd":"records","ghost":"off"})"));
    EXPECT_EQ(bad["ok"], false);
}

}  // namespace
}  // namespace dl
