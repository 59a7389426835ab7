// The automation driver, in process: whole-scene cases of the race
// controller through the wire format, and the driver's own error answers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "app/Driver.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;

// Drives the engine as an outside tool would: a command goes in as a line of JSON and the answer
// is parsed back. The other helpers build on ok(), which builds on send(); tests of refused input
// call send() directly. Set-up registers the scenes but loads none and installs no game physics,
// so a trigger contact is delivered with the enter command.
class DriverTest : public ::testing::Test {
protected:
    test::Bench bench;
    // Declared after the bench because it is built from the bench's engine: members are
    // constructed in this order and destroyed in reverse.
    Driver driver{*bench.engine};
    void SetUp() override { registerGameScenes(*bench.engine); }

    // json::parse throws on anything that is not JSON, so every call also checks the form of the
    // answer.
    json send(const std::string& line) { return json::parse(driver.handleLine(line)); }
    json ok(const json& command) {
        json a = send(command.dump());
        // An answer without an "ok" field counts as a failure. The expectation reports the command
        // with its answer and lets the test run on.
        EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
        return a;
    }
    json get(const std::string& path) { return ok({{"cmd", "get"}, {"path", path}})["value"]; }
    void pref(const std::string& key, int v) { ok({{"cmd", "pref"}, {"key", key}, {"type", "int"}, {"value", v}}); }
    // The level is stored before the load because the race takes its mode from it: here 1 is
    // classic, 3 one against one, 7 elimination and 9 the count-down.
    void race(int level) {
        pref("LevelNumber", level);
        ok({{"cmd", "load"}, {"scene", "Race"}});
    }
    std::string scene() { return ok({{"cmd", "engine"}})["scene"]; }
};

TEST_F(DriverTest, OneVsOneShowsTwoRacersWithTheOtherOpponentsInactive) {
    race(3);
    EXPECT_EQ(get("Pause.TotalOpponentstxt.text"), "2");
    EXPECT_EQ(get("Pause.OppQuad1.active"), true);
    for (const char* p : {"Pause.OppQuad2.active", "Pause.OppQuad3.active", "Pause.OppQuad4.active"})
        EXPECT_EQ(get(p), false) << p;
    // A path that ends on an object answers with a short summary of it instead of a single value.
    EXPECT_EQ(get("Pause.OppQuad2"), (json{{"name", "OppQuad2"}, {"active", false}, {"activeInHierarchy", false}}));
}

TEST_F(DriverTest, EliminationCountsDownFrom90WithTheFinishSwitchedOff) {
    race(7);
    EXPECT_EQ(get("Pause.timeroff"), true);
    EXPECT_EQ(get("Pause.totalTime"), 90.0);
    EXPECT_EQ(get("#Finish.active"), false);
    ok({{"cmd", "step"}, {"frames", 60}});
    // Sixty frames add up to one second, with a small tolerance for the rounding of the summed
    // steps. The 89 seconds left then show as 01:29.
    EXPECT_NEAR(get("Pause.totalTime").get<double>(), 89.0, 1e-3);
    EXPECT_EQ(get("Pause.timer.text"), "01:29");
    EXPECT_EQ(ok({{"cmd", "engine"}})["sky"], "SkyboxSunny");
}

TEST_F(DriverTest, ClassicRaceEndsByTheClockWithLoseAndEndingFourSecondsLater) {
    race(1);
    json a = ok({{"cmd", "advance"}, {"seconds", 300.0}});
    EXPECT_EQ(a["scene"], "Race");
    EXPECT_EQ(get("Pause.Ads"), false);
    // The long advance ends with the race still undecided; these two frames carry the clock over
    // its end.
    ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(get("Pause.Ads"), true);
    EXPECT_EQ(get("Pause.timer.text"), "00:00");
    EXPECT_EQ(get("@TimesText.active"), true);
    // The two advances straddle the delay: 3.9 seconds on, the race is still loaded, and at 4.1
    // the ending has replaced it.
    ok({{"cmd", "advance"}, {"seconds", 3.9}});
    EXPECT_EQ(scene(), "Race");
    EXPECT_EQ(ok({{"cmd", "statics"}})["Player.winlose"], 0);
    ok({{"cmd", "advance"}, {"seconds", 0.2}});
    EXPECT_EQ(scene(), "Ending");
}

TEST_F(DriverTest, CountDownRaceWonInFirstPlacePaysAndAdvancesTheLevel) {
    // Starting from zero makes the 500 checked below exactly the prize.
    pref("coins", 0);
    race(9);
    pref("PlayerPosition", 3);  // behind at the checkpoint, ahead when the clock runs out
    // Ten waypoints put the player ahead of the field, so the ranking has to replace the stored 3
    // with the 1 checked below.
    ok({{"cmd", "set"}, {"path", "#Player.Ostrel_AI.totalWaypointPassed"}, {"value", 10}});
    // A hundredth of a second is less than one frame at 60 a second, so the clock runs out at once
    // and the race need not be driven.
    ok({{"cmd", "set"}, {"path", "Pause.totalTime"}, {"value", 0.01}});
    ok({{"cmd", "step"}, {"frames", 2}});
    // The level, coins and win flag are read at about 2.1 seconds; the further 2.0 bring the total
    // past four, when the ending must be loaded.
    ok({{"cmd", "advance"}, {"seconds", 2.1}});
    EXPECT_EQ(ok({{"cmd", "pref"}, {"key", "LevelNumber"}, {"type", "int"}})["value"], 10);
    EXPECT_EQ(ok({{"cmd", "pref"}, {"key", "coins"}, {"type", "int"}})["value"], 500);
    EXPECT_EQ(ok({{"cmd", "pref"}, {"key", "PlayerPosition"}, {"type", "int"}})["value"], 1);
    EXPECT_EQ(ok({{"cmd", "statics"}})["Player.winlose"], 1);
    ok({{"cmd", "advance"}, {"seconds", 2.0}});
    EXPECT_EQ(scene(), "Ending");
}

// The names tools have always asked for, with the values of this engine's race outcome.
TEST_F(DriverTest, StaticsAnswerTheRaceOutcomeUnderTheirOldNames) {
    const json fresh = ok({{"cmd", "statics"}});
    // Compares the whole answer, so a field added to it or dropped from it fails here too.
    EXPECT_EQ(fresh, (json{{"ok", true},
                           {"Player.winlose", 0},
                           {"endScreen.EndingBool", false},
                           {"admobdemo.OneSdk", true},
                           {"AdsManager.coins", 0}}));
    RaceOutcome& o = bench.outcome();
    o.winlose = 1;
    o.levelSelectNext = true;
    o.adsToStart = false;
    o.adConsoleCoins = 15;
    const json a = ok({{"cmd", "statics"}});
    EXPECT_EQ(a["Player.winlose"], 1);
    EXPECT_EQ(a["endScreen.EndingBool"], true);
    EXPECT_EQ(a["admobdemo.OneSdk"], false);
    EXPECT_EQ(a["AdsManager.coins"], 15);
    // With no such component loaded, a path reads and writes the same fields.
    race(1);
    // The 15 set before the load is still there: making a race clears the win flag but not these
    // coins.
    EXPECT_EQ(get("AdsManager.coins"), 15);
    ok({{"cmd", "set"}, {"path", "endScreen.EndingBool"}, {"value", false}});
    EXPECT_FALSE(o.levelSelectNext);
    // The race's player cleared the flag as it was made; its own field is the outcome's.
    EXPECT_EQ(o.winlose, 0);
    ok({{"cmd", "set"}, {"path", "Player.winlose"}, {"value", 1}});
    EXPECT_EQ(o.winlose, 1);
    EXPECT_EQ(ok({{"cmd", "statics"}})["Player.winlose"], 1);
}

TEST_F(DriverTest, ButtonsKeysAndCallsActAsAPersonWould) {
    race(1);
    ok({{"cmd", "step"}});
    EXPECT_EQ(ok({{"cmd", "click"}, {"object", "PauseBtn"}})["clicked"], true);
    // The expected value is a float literal because the engine's float is widened to a double in
    // JSON, where it differs slightly from the double 0.001.
    EXPECT_EQ(ok({{"cmd", "engine"}})["timeScale"], 0.001f);
    EXPECT_EQ(get("Pause.PauseSetting.active"), true);
    EXPECT_EQ(ok({{"cmd", "click"}, {"object", "ResumeBtn"}})["clicked"], true);
    EXPECT_EQ(ok({{"cmd", "engine"}})["timeScale"], 1.0);
    EXPECT_EQ(get("Pause.PauseSetting.active"), false);
    // The resume button is now inside a hidden panel.
    EXPECT_EQ(ok({{"cmd", "click"}, {"object", "ResumeBtn"}})["clicked"], false);

    ok({{"cmd", "key"}, {"key", "Escape"}, {"down", true}});
    EXPECT_EQ(ok({{"cmd", "engine"}})["timeScale"], 1.0);  // from the next frame on
    ok({{"cmd", "step"}});
    EXPECT_EQ(ok({{"cmd", "engine"}})["timeScale"], 0.001f);

    // The call goes to one component and its effect is read from another, so this covers the link
    // between them as well as the argument.
    ok({{"cmd", "call"}, {"path", "Pause"}, {"method", "ControlerNumber"}, {"arg", 3}});
    EXPECT_EQ(get("MobileControls.controllerType"), 3);
    ok({{"cmd", "call"}, {"path", "Pause"}, {"method", "MirrorCamera"}});
    EXPECT_EQ(ok({{"cmd", "log"}})["lines"].back(), "B");
    // Reading the log empties it: the line returned by the first request is gone from the second.
    EXPECT_TRUE(ok({{"cmd", "log"}})["lines"].empty());
}

TEST_F(DriverTest, TriggerContactsAreDeliveredLikePhysics) {
    race(1);
    pref("PlayerPosition", 1);
    // Without enough waypoints passed, the finish line ignores the vehicle and the contact would
    // change nothing.
    ok({{"cmd", "set"}, {"path", "#Player.Ostrel_AI.totalWaypointPassed"}, {"value", 1000}});  // the lap driven
    ok({{"cmd", "enter"}, {"object", "#Player"}, {"trigger", "#Finish"}});
    EXPECT_EQ(get("Player.Ads"), true);
    EXPECT_EQ(get("Player.WinTxt.active"), true);
    EXPECT_EQ(get("VehicleCamera.enabled"), false);
    // Crossing the line leads to the ending within 2.1 seconds, sooner than running out of time
    // does.
    ok({{"cmd", "advance"}, {"seconds", 2.1}});
    EXPECT_EQ(scene(), "Ending");
}

TEST_F(DriverTest, PathsReachComponentsObjectsTagsArraysAndStatics) {
    race(1);
    // After the first name, a path goes on through fields, a number picks an array element, and
    // "length" gives the array's size.
    EXPECT_EQ(get("Pause.ModernTrackForward.0.active"), true);
    EXPECT_EQ(get("Pause.ModernTrackForward.length"), 4);
    EXPECT_EQ(get("Pause.OppQuad1.VehicleController.canControl"), false);
    EXPECT_EQ(get("Pause.LoadingPanl.enabled"), true);
    // '#' looks an object up by its tag, which need not match its name: the tag AI2 belongs to
    // OppQuad2. '@' looks it up by name.
    EXPECT_EQ(get("#AI2.name"), "OppQuad2");
    EXPECT_EQ(get("@RaceController.Pause.TotalOpponentsNumber"), 5);
    EXPECT_EQ(get("Pause.SkyboxNight.name"), "SkyboxNight");
    EXPECT_EQ(get("Player.winlose"), 0);
    EXPECT_EQ(get("endScreen.EndingBool"), false);  // a static with no such component loaded
    ok({{"cmd", "set"}, {"path", "#Player.active"}, {"value", false}});
    EXPECT_EQ(get("#Player.activeInHierarchy"), false);
    EXPECT_EQ(get("#Player.name"), "PlayerQuad1");  // still found, inactive
}

TEST_F(DriverTest, BadInputIsAnsweredWithAMessageAndTheDriverGoesOn) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    // These run before any scene is loaded, which the "step" case depends on. The two lines with a
    // NUL byte give their length, since a plain literal would end at that byte. In the first, the
    // 16 characters of the engine command put the NUL at column 17, counted from 1.
    const Case cases[] = {
        {"{not json", "bad JSON"},
        {"\xC3\xA9", "bad JSON"},
        {"{\"cmd\":\"\xFF\xFE\"", "bad JSON"},
        {std::string("{\"cmd\":\"engine\"}\0{\"cmd\":\"quit\"}", 31), "NUL byte at column 17"},
        {std::string("{\"cmd\":\"e\0ngine\"}", 17), "NUL byte at column 10"},
        {R"({"cmd":"fly\u00ff"})", "unknown command 'fly\xC3\xBF'"},
        {"[1,2]", "JSON object"},
        {R"({"cmd":"fly"})", "unknown command 'fly'"},
        {R"({"cmd":"events"})", "no analytics service is running"},
        {R"({"cmd":"ads"})", "no ad service is running"},
        {R"({"cmd":"step"})", "no scene is loaded"},
        {R"({"cmd":"load","scene":"Moon"})", "unknown scene 'Moon'"},
        {R"({"cmd":"load"})", "missing field 'scene'"},
        {R"({"cmd":"pref","key":"coins","type":"int","value":"lots"})", "32-bit integer"},
        // Past 32 bits, held unsigned or signed: refused, never wrapped.
        {R"({"cmd":"pref","key":"coins","type":"int","value":18446744073709551615})", "not 18446744073709551615"},
        {R"({"cmd":"pref","key":"coins","type":"int","value":4294967296})", "32-bit integer"},
        {R"({"cmd":"pref","key":"coins","type":"int","value":-2147483649})", "32-bit integer"},
        {R"({"cmd":"pref","key":"Sound","type":"float","value":1e300})", "float's range"},
        {R"({"cmd":"pref","key":"coins","type":"double"})", "int, float or string"},
        {R"({"cmd":"key","key":"Hyper"})", "unknown key 'Hyper'"},
    };
    for (const Case& c : cases) {
        json a = send(c.line);  // every answer is one line of JSON, even for bytes that are not UTF-8
        EXPECT_EQ(a["ok"], false) << c.line;
        // Only a fragment of each message is matched, so the words around it can change without
        // breaking the test.
        EXPECT_NE(a.value("error", "").find(c.mentions), std::string::npos) << c.line << " -> " << a.dump();
    }
    // The quit command placed behind the NUL byte must not have been carried out.
    EXPECT_FALSE(driver.quit());
    race(1);
    // These paths need the race's components to exist. The array has four elements, so index 9 is
    // past its end, and 1.5 must be refused for an integer field, not cut to 1.
    const Case inScene[] = {
        {R"({"cmd":"get","path":"Nothing.x"})", "no component 'Nothing'"},
        {R"({"cmd":"get","path":"Pause.nothing"})", "Pause has no field 'nothing'"},
        {R"({"cmd":"get","path":"Pause.ModernTrackForward.9"})", "out of range"},
        {R"({"cmd":"get","path":"Pause.totalTime.x"})", "plain value"},
        {R"({"cmd":"set","path":"Pause.totalTime","value":"soon"})", "expected a number"},
        {R"({"cmd":"set","path":"Pause.TotalOpponentsNumber","value":1.5})", "32-bit integer"},
        {R"({"cmd":"set","path":"Pause.OppQuad1","value":1})", "read, not written"},
        {R"({"cmd":"call","path":"Pause","method":"Fly"})", "no operation 'Fly'"},
        {R"({"cmd":"call","path":"Pause","method":"ControlerNumber"})", "needs an integer 'arg'"},
        {R"({"cmd":"call","path":"Pause","method":"ControlerNumber","arg":4294967296})", "not 4294967296"},
        {R"({"cmd":"set","path":"Pause.totalTime","value":1e300})", "got 1e+300"},
        {R"({"cmd":"click","object":"timer"})", "has no button"},
        {R"({"cmd":"step","frames":-1})", "'frames'"},
    };
    for (const Case& c : inScene) {
        json a = send(c.line);
        EXPECT_EQ(a["ok"], false) << c.line;
        EXPECT_NE(a.value("error", "").find(c.mentions), std::string::npos) << c.line << " -> " << a.dump();
    }
    // The first frame counted is this one, so none of the refused commands, the negative step
    // included, moved the engine on.
    EXPECT_EQ(ok({{"cmd", "step"}})["frame"], 1);
}

}  // namespace
}  // namespace dl
