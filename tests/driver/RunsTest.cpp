// Recorded races through the driver: the run a level keeps, the ghost that
// drives it on the next race, and `verify`, which re-runs a recording and
// must come to its result exactly, refuse another build's and catch an
// edited one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Fixture.h"
#include "app/Driver.h"
#include "app/Replay.h"
#include "data/Keys.h"
#include "data/RaceSlots.h"
#include "race/RunArchive.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Records real races through the driver and checks what is made of the recordings: exact re-runs,
// replays, the kept file per level, exports and the ghost. startRace() fixes seed, level and bike
// before loading the scene, and raceOn() advances until the scene changes or time is up. After
// that the result is in archive->last, and the level's best is on disk, where kept() reads it. The
// test and the engine share one archive, so its state can be checked without going through the
// driver.
class RunsTest : public ::testing::Test {
public:
    test::Bench bench;
    Driver driver{*bench.engine};
    std::shared_ptr<RunArchive> archive = std::make_shared<RunArchive>();
    // Process id and test name together give each test its own folder, so kept runs do not leak
    // from one test into another, even when several processes run at once.
    fs::path dir = fs::temp_directory_path() /
                   ("dustline-runs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The folder is set before the engine gets the archive, so no race can end with nowhere to
        // keep its run. kept() looks in the same folder.
        archive->dataDir = dir;
        bench.engine->provide(archive);
        // These races are really ridden, so the engine needs the game's physics.
        installGamePhysics(*bench.engine);
        registerGameScenes(*bench.engine);
        ok({{"cmd", "pref"}, {"key", "gameplaystart"}, {"type", "int"}, {"value", 1}});
    }
    void TearDown() override { fs::remove_all(dir); }

    json ok(const json& command) {
        json a = json::parse(driver.handleLine(command.dump()));
        EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
        return a;
    }
    json get(const std::string& path) { return ok({{"cmd", "get"}, {"path", path}})["value"]; }
    std::string scene() { return ok({{"cmd", "engine"}})["scene"]; }

    void startRace(int level, std::uint64_t seed, bool autopilot, int bike = 0) {
        // The seed has to be in place before the scene loads, because a recording is re-run from
        // its seed and must meet the same race from the first frame.
        bench.engine->setSeed(seed);
        ok({{"cmd", "pref"}, {"key", "LevelNumber"}, {"type", "int"}, {"value", level}});
        ok({{"cmd", "pref"}, {"key", "player"}, {"type", "int"}, {"value", bike}});
        ok({{"cmd", "load"}, {"scene", "Race"}});
        // Only possible after the load, which creates the component. Without it the player stays
        // on the grid and never finishes.
        if (autopilot) ok({{"cmd", "set"}, {"path", "#Player.AiDriver.enabled"}, {"value", true}});
    }
    // To the race's own end, or `seconds` of it.
    void raceOn(double seconds = 240.0) {
        // Time moves in steps of five seconds, so a limit is rounded up: 62 s would run 13 steps,
        // 65 s in all. The scene is checked only between steps, so the engine may already be up to
        // five seconds into the next scene on return.
        for (double t = 0; t < seconds && scene() == "Race"; t += 5.0) ok({{"cmd", "advance"}, {"seconds", 5.0}});
    }
    std::optional<RunRecording> kept(int level) {
        std::string why;
        // Reads the file afresh on each call, so it shows what is on disk now. An empty result
        // means there was no readable run; the reason is dropped.
        return readRunFile(keptRunPath(dir, level), why);
    }
    // Takes the run through a file and the real verify command. The exit codes used in these tests
    // are 0 for a matching result, 1 for a different one, 2 for a file that is no recording and 3
    // for another build's run.
    int verify(const RunRecording& run, std::string* said = nullptr) {
        const fs::path file = dir / "check.dlrun";
        std::string why;
        EXPECT_TRUE(writeRunFile(file, run, why)) << why;
        std::ostringstream out, err;
        const int code = verifyRunFile(file.string(), out, err);
        if (said) *said = err.str();
        return code;
    }
};

// --- verify ---

struct RaceCase {
    int level;
    std::uint64_t seed;
    int bike;
    const char* what;
};

TEST_F(RunsTest, EveryRecordedRaceReRunsToItsRecordedResultExactly) {
    const RaceCase cases[] = {{1, 2, 0, "classic"}, {3, 4, 2, "one vs one"}, {7, 1, 0, "elimination"},
                              {9, 3, 4, "time trial"}, {10, 6, 1, "classic, backwards at night"}};
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        startRace(c.level, c.seed, true, c.bike);
        raceOn();
        ASSERT_TRUE(archive->last);
        const RunRecording& run = *archive->last;
        EXPECT_EQ(std::tie(run.level, run.seed, run.bike), std::tie(c.level, c.seed, c.bike));
        // Guards against a nearly empty recording, which could match its own result without
        // proving anything.
        EXPECT_GT(run.steps.size(), 1000u);
        // Slot 0 is the player, so its claim must equal the place and time the race wrote to the
        // prefs.
        EXPECT_EQ(run.claimed.places[0], bench.prefs().getInt(keys::PlayerPosition));
        EXPECT_EQ(run.claimed.times[0], bench.prefs().getFloat(keys::playertime));
        // First straight from memory, then through the file, so a loss in writing or reading would
        // show up only in the second check.
        EXPECT_EQ(rerun(run), run.claimed);
        EXPECT_EQ(verify(run), 0);
    }
}

TEST_F(RunsTest, AnEditedRecordingFailsAndAnotherBuildsIsRefused) {
    startRace(1, 2, true);
    raceOn();
    ASSERT_TRUE(archive->last);
    const RunRecording run = *archive->last;
    ASSERT_TRUE(run.finished());

    RunRecording nitro = run;  // the nitro held all race, to go faster than it did
    for (StepControls& s : nitro.steps) s.boost = 128;
    RunRecording claimsMore = run;  // a quicker time written in
    claimsMore.claimed.times[0] -= 1.f;
    RunRecording otherBuild = run;
    otherBuild.build ^= 1;

    EXPECT_NE(rerun(nitro), run.claimed);
    EXPECT_EQ(verify(nitro), 1);
    EXPECT_EQ(verify(claimsMore), 1);
    std::string said;
    EXPECT_EQ(verify(otherBuild, &said), 3);
    EXPECT_NE(said.find("cannot be verified by this build"), std::string::npos) << said;
    // A replay plays another build's run all the same, saying it may not end as driven.
    for (const RunRecording* r : {&run, static_cast<const RunRecording*>(&otherBuild)}) {
        const fs::path file = dir / "replay.dlrun";
        std::string why;
        ASSERT_TRUE(writeRunFile(file, *r, why)) << why;
        std::ostringstream err;
        EXPECT_TRUE(runToReplay(dir, 0, file.string(), err));
        EXPECT_EQ(err.str().find("another build") != std::string::npos, r == &otherBuild) << err.str();
    }
}

TEST_F(RunsTest, AFileThatIsNoRecordingIsOneLineAndExitTwo) {
    startRace(1, 2, true);
    raceOn();
    // Real bytes to cut in half, so the truncated case begins like a proper recording and breaks
    // off later.
    const std::string good = encodeRun(*archive->last);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"truncated", good.substr(0, good.size() / 2)},
                 {"oversized", std::string(kMaxRunFileBytes + 10, 'x')},
                 {"garbage", std::string(5000, '\x9c')}};
    for (const Case& c : cases) {
        const fs::path file = dir / c.what;
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::ostringstream out, err;
        EXPECT_EQ(verifyRunFile(file.string(), out, err), 2) << c.what;
        const std::string line = err.str();
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.what << ": " << line;
    }
    std::ostringstream out, err;
    EXPECT_EQ(verifyRunFile((dir / "missing").string(), out, err), 2);
}

// What `verify` prints and exits with for a file of `bytes`.
struct Verdict {
    int code;
    std::string out, err;
};

class VerifyTest : public RunsTest {
public:
    Verdict verifyBytes(const std::string& bytes) {
        const fs::path file = dir / "edited.dlrun";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        std::ostringstream out, err;
        const int code = verifyRunFile(file.string(), out, err);
        return {code, out.str(), err.str()};
    }
    RunRecording race() {
        startRace(1, 2, true);
        raceOn();
        EXPECT_TRUE(archive->last);
        return archive->last ? *archive->last : RunRecording{};
    }
};

// The file's header: the first-race flag's byte and the start clock's first.
constexpr std::size_t kFlagsAt = 6 + 2 + 8 + 3, kClockAt = kFlagsAt + 1 + 8;

std::string flipped(std::string bytes, std::size_t at, int bit) {
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    return bytes;
}

// The bytes of a recording as the format before the checksum wrote them.
std::string olderFile(std::string bytes) {
    bytes[6] = 1;
    bytes.resize(bytes.size() - 4);
    return bytes;
}

TEST_F(VerifyTest, AnyEditOfTheFileIsADamagedFileInOneLine) {
    const std::string good = encodeRun(race());
    const Verdict intact = verifyBytes(good);
    EXPECT_EQ(intact.code, 0) << intact.out << intact.err;
    EXPECT_NE(intact.out.find("checksum ok"), std::string::npos) << intact.out;
    EXPECT_NE(intact.out.find("verified: the re-run drives all"), std::string::npos) << intact.out;

    // A low bit of a pose's byte: the poses still add up, only the checksum tells.
    const std::size_t poseByte = good.size() - 4 - 30;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a bit of a ghost pose", flipped(good, poseByte, 1), "checksum does not match"},
        {"the first-race flag", flipped(good, kFlagsAt, 0), "checksum does not match"},
        {"the start clock", flipped(good, kClockAt, 3), "checksum does not match"},
        {"a bit of the checksum", flipped(good, good.size() - 1, 6), "checksum does not match"},
        {"the last byte cut off", good.substr(0, good.size() - 1), "stops short of its checksum (a truncated file)"},
        {"cut in the poses", good.substr(0, good.size() - 40), "truncated"},
        {"a byte after the end", good + '\0', "1 byte follows the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = verifyBytes(c.bytes);
        EXPECT_EQ(v.code, 2);
        EXPECT_EQ(std::count(v.err.begin(), v.err.end(), '\n'), 1) << v.err;
        EXPECT_NE(v.err.find(c.says), std::string::npos) << v.err;
    }
}

// Edits written back with a checksum of their own: the re-run shows where
// the file stops being the race it claims.
TEST_F(VerifyTest, AnEditedRaceIsCaughtAtTheFrameItLeavesItsRecording) {
    const RunRecording run = race();
    ASSERT_GT(run.poses.size(), 500u);
    auto movedPose = [&](std::size_t k) {
        RunRecording r = run;
        r.poses[k].position.x += 0.002f;
        return r;
    };
    RunRecording lastPoseGone = run;
    lastPoseGone.poses.pop_back();
    RunRecording onePoseMore = run;
    onePoseMore.poses.push_back(run.poses.back());
    RunRecording framesCut = run;
    framesCut.frames.resize(run.frames.size() - 30);
    struct Case {
        const char* what;
        RunRecording edited;
        const char* says;
    } cases[] = {
        {"a ghost pose moved 2 mm", movedPose(100), "pose 101 (5.00 s after the release) is 0.002 m"},
        {"the last pose dropped", lastPoseGone, "the recording has"},
        {"a pose added", onePoseMore, "the re-run has taken"},
        {"the last frames cut", framesCut, "the re-run has taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = verifyBytes(encodeRun(c.edited));
        EXPECT_EQ(v.code, 1) << v.out << v.err;
        EXPECT_NE(v.out.find("NOT verified: the re-run leaves its recording at frame"), std::string::npos) << v.out;
        EXPECT_NE(v.out.find(c.says), std::string::npos) << v.out;
    }

    // The frame named is the one whose end takes the pose: poses 5 s apart
    // are 5 s of recorded frames apart.
    const auto early = rerunChecked(movedPose(100)).departure, late = rerunChecked(movedPose(200)).departure;
    ASSERT_TRUE(early && late);
    double between = 0.0;
    for (std::size_t i = early->frame; i < late->frame; ++i) between += run.frames[i];
    EXPECT_NEAR(between, 5.0, 1.0 / 60.0);
    EXPECT_FALSE(rerunChecked(run).departure);
}

TEST_F(VerifyTest, AnOlderFileWithoutAChecksumStillVerifies) {
    const RunRecording run = race();
    const Verdict older = verifyBytes(olderFile(encodeRun(run)));
    EXPECT_EQ(older.code, 0) << older.out << older.err;
    EXPECT_NE(older.out.find("no checksum (older file)"), std::string::npos) << older.out;
    // Without the checksum a raw edit of a pose reads, and the poses catch it.
    RunRecording moved = run;
    moved.poses[300].position.y += 0.01f;
    const Verdict edited = verifyBytes(olderFile(encodeRun(moved)));
    EXPECT_EQ(edited.code, 1) << edited.out << edited.err;
    EXPECT_NE(edited.out.find("pose 301"), std::string::npos) << edited.out;
}

// Resets asked for within a frame (the key) and between frames (the
// button) are made at the start of the next step, in the race and in its
// re-run alike: a race with both verifies, pose for pose.
TEST_F(RunsTest, ARaceWithResetsReRunsPoseForPose) {
    startRace(1, 2, false);
    ok({{"cmd", "key"}, {"key", "UpArrow"}});
    ok({{"cmd", "advance"}, {"seconds", 8.0}});
    ok({{"cmd", "key"}, {"key", "r"}});
    ok({{"cmd", "step"}});
    ok({{"cmd", "key"}, {"key", "r"}, {"down", false}});
    ok({{"cmd", "advance"}, {"seconds", 3.0}});
    ok({{"cmd", "call"}, {"path", "MobileControls"}, {"method", "ResetVehicle"}});
    ok({{"cmd", "advance"}, {"seconds", 3.0}});
    ok({{"cmd", "call"}, {"path", "Pause"}, {"method", "MenuBtn"}});  // left by the pause menu's button
    ok({{"cmd", "step"}});
    ASSERT_TRUE(archive->last);
    const RunRecording run = *archive->last;
    int resets = 0;
    for (const StepControls& s : run.steps) resets += s.resets;
    EXPECT_EQ(resets, 2);
    const ReRun again = rerunChecked(run);
    EXPECT_FALSE(again.departure) << again.departure->frame << ": " << again.departure->what;
    EXPECT_EQ(again.result, run.claimed);
    EXPECT_EQ(verify(run), 0);
}

TEST_F(RunsTest, AReplayComesToTheRecordedResultAtEverySpeedWithPausesOnTheWay) {
    startRace(3, 4, true);
    raceOn();
    ASSERT_TRUE(archive->last);
    const auto run = archive->last;
    for (int speed : {1, 2, 4}) {
        SCOPED_TRACE(speed);
        auto engine = makeReplayEngine(run);
        loadReplay(*engine, *run);
        ReplayPace pace(run);
        while (pace.speed() != speed) EXPECT_TRUE(pace.key(*engine, ReplayPace::kSpeedKey, true));
        // Returns false for a key that is not its own; the speed and pause keys return true.
        EXPECT_FALSE(pace.key(*engine, 'a', true));  // the race's keys do nothing in a replay
        // Counts only the calls made while running. The 30 paused calls are left out, which is why
        // the total can be compared with the recorded frames: 6000 frames at speed 4 should take
        // about 1500.
        int shown = 0;
        // The cap ends the loop if the replay never asks to quit; the result checks after it would
        // then fail.
        while (!engine->quitRequested() && shown < 100000) {
            // Every 500th shown frame, the replay is paused for 30 calls, half a second of real
            // time, and the engine's clock must not move at all.
            if (++shown % 500 == 0) {
                EXPECT_TRUE(pace.key(*engine, ReplayPace::kPauseKey, true));
                const double at = engine->time().time;
                for (int k = 0; k < 30; ++k) pace.run(*engine, 1.f / 60.f);
                EXPECT_EQ(engine->time().time, at);  // paused: not a frame
                pace.key(*engine, ReplayPace::kPauseKey, true);
            }
            pace.run(*engine, 1.f / 60.f);
        }
        // The replay engine has an archive of its own, filled by the replayed race, so this
        // compares two separately computed results.
        const auto* replayed = engine->service<RunArchive>();
        ASSERT_TRUE(replayed && replayed->last);
        EXPECT_EQ(replayed->last->claimed, run->claimed);
        // Shown frames: the recorded ones at the chosen speed, give or take a frame.
        EXPECT_NEAR(shown, static_cast<double>(run->frames.size()) / speed, 2.0);
    }
}

// --- the kept run ---

TEST_F(RunsTest, ALevelKeepsItsFastestFinishedRunOnly) {
    // Zero stands for no run yet, so the first finished race always counts as better. After that
    // only a strictly shorter time does.
    float best = 0.f;
    for (std::uint64_t seed : {2, 3, 4, 5}) {
        startRace(1, seed, true);
        raceOn();
        ASSERT_TRUE(archive->last);
        const float time = archive->last->finishTime();
        ASSERT_GT(time, 0.f);
        const bool better = best == 0.f || time < best;
        EXPECT_EQ(archive->lastKept, better) << seed;
        if (better) best = time;
        ASSERT_TRUE(kept(1));
        EXPECT_EQ(kept(1)->finishTime(), best) << seed;
        EXPECT_EQ(kept(1)->seed, better ? seed : kept(1)->seed);
    }
    // A race the player does not finish leaves the kept run as it was.
    const auto before = fs::last_write_time(keptRunPath(dir, 1));
    // The player stays on the grid, and loading Menu after 100 seconds cuts the race off
    // unfinished.
    startRace(1, 9, false);
    raceOn(100.0);
    ok({{"cmd", "load"}, {"scene", "Menu"}});
    EXPECT_EQ(kept(1)->finishTime(), best);
    // The unchanged write time shows the file was not even rewritten with the same contents.
    EXPECT_EQ(fs::last_write_time(keptRunPath(dir, 1)), before);
    EXPECT_FALSE(fs::exists(keptRunPath(dir, 2)));
}

TEST_F(RunsTest, AnExportIsTheKeptRunsOwnBytes) {
    startRace(1, 2, true);
    raceOn();
    std::ostringstream out, err;
    const fs::path file = dir / "exported.dlrun";
    ASSERT_EQ(exportKeptRun(dir, "1", file.string(), out, err), 0) << err.str();
    auto bytes = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(file), bytes(keptRunPath(dir, 1)));
    std::ostringstream out2, err2;
    EXPECT_EQ(exportKeptRun(dir, "2", (dir / "none").string(), out2, err2), 2);  // level 2 has no kept run
    EXPECT_EQ(exportKeptRun(dir, "51", (dir / "none").string(), out2, err2), 2);
    // A refused export leaves no file behind.
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// --- the ghost ---

TEST_F(RunsTest, TheGhostDrivesTheKeptRunInStepWithTheRaceClock) {
    startRace(1, 2, true);
    raceOn();
    // Taken before the second race, as the reference for the poses the ghost must pass through.
    const auto best = kept(1);
    ASSERT_TRUE(best);
    // The player stays on the grid: the ghost drives off alone.
    startRace(1, 2, false);
    EXPECT_EQ(get("@Ghost.Ghost.visible"), false);  // on the grid, within a metre of the bike
    for (const char* part : {"Collider", "Rigidbody", "Ostrel_AI", "VehicleController"}) {
        // Sent without ok(), because here a refusal is the right answer. Having none of these
        // parts keeps the ghost out of collisions and waypoint counts.
        const json a = json::parse(driver.handleLine(json{{"cmd", "get"}, {"path", std::string("@Ghost.") + part}}.dump()));
        EXPECT_FALSE(a.value("ok", true)) << part << " on the ghost: " << a.dump();
    }
    // Untagged, so a lookup by tag such as #Player or #AI1 cannot land on the ghost.
    EXPECT_EQ(get("@Ghost.tag"), "Untagged");
    // The moments must rise, since the loop can only step forward. The last is just short of the
    // finish, while the ghost is still driving.
    for (float moment : {0.f, 0.5f, 3.37f, 10.f, 25.55f, 40.f, best->finishTime() - 0.1f}) {
        while (get("Ghost.clock").get<float>() < moment) ok({{"cmd", "step"}, {"frames", 1}});
        // Reads back the clock actually reached, as frames rarely land on the moment: for 3.37 s
        // at 1/60 s a frame, the first one past it is 203/60, about 3.383 s. The pose is then
        // looked up for that same time.
        const float clock = get("Ghost.clock");
        const Vec3 want = best->poseAt(clock)->position;
        const json at = get("@Ghost.position");
        EXPECT_LT(glm::distance(Vec3(at[0], at[1], at[2]), want), 1e-4f) << moment;
        if (moment > 3.f) {
            EXPECT_EQ(get("@Ghost.Ghost.visible"), true) << moment;
        }
    }
}

// The player's "Ghost" setting turned off: the next race of the level has
// no ghost, though its run is kept; on again, it is back.
TEST_F(RunsTest, TheGhostSettingOffRacesWithoutIt) {
    startRace(1, 2, true);
    raceOn();
    ASSERT_TRUE(kept(1));
    ok({{"cmd", "records"}, {"ghost", false}});
    startRace(1, 2, false);
    // The default of true makes a missing 'ok' fail this check; the opposite check below uses
    // false for the same reason.
    EXPECT_FALSE(json::parse(driver.handleLine(R"({"cmd":"get","path":"@Ghost.position"})")).value("ok", true));
    ok({{"cmd", "records"}, {"ghost", true}});
    startRace(1, 2, false);
    EXPECT_TRUE(json::parse(driver.handleLine(R"({"cmd":"get","path":"@Ghost.position"})")).value("ok", false));
}

// What the lines, the trackers and the ranking make of a race.
std::vector<json> readings(RunsTest& t);

TEST_F(RunsTest, TheGhostCrossesNoLineAndMovesNoPlace) {
    startRace(1, 2, true);
    raceOn();
    const float ghostFinish = kept(1)->finishTime();
    // The same race with the player still, once with the ghost driving
    // past the checkpoint and over the finish, once without a ghost.
    startRace(1, 7, false);
    raceOn(ghostFinish + 10.0);
    // Makes sure the ghost has passed the finish before the readings are taken; otherwise equal
    // readings would prove little.
    EXPECT_GT(get("Ghost.clock").get<float>(), ghostFinish);
    const auto withGhost = readings(*this);
    // Removing the kept run is what takes the ghost away. Seed, level and length stay the same, so
    // any difference in the readings would come from the ghost.
    fs::remove(keptRunPath(dir, 1));
    startRace(1, 7, false);
    const json none = json::parse(driver.handleLine(R"({"cmd":"get","path":"@Ghost.name"})"));
    EXPECT_FALSE(none.value("ok", true)) << "no kept run, no ghost";
    raceOn(ghostFinish + 10.0);
    EXPECT_EQ(withGhost, readings(*this));
}

std::vector<json> readings(RunsTest& t) {
    std::vector<json> seen;
    for (const char* path : {"FinishLine_Ostrel.i", "FinishLine_Ostrel.Car1", "Checkpoint_Ostrel.i",
                             "Checkpoint_Ostrel.Car1", "Player_Position.playerpositionnumber",
                             "Player_Position.enemypositionnumber1", "#Player.Ostrel_AI.totalWaypointPassed",
                             "#AI1.Ostrel_AI.totalWaypointPassed", "RaceGauges.progress"})
        seen.push_back(t.get(path));
    const std::pair<std::string_view, std::string_view> stored[] = {{keys::PlayerPosition, keys::playertime},
                                                                    {keys::A1Position, keys::a1},
                                                                    {keys::A2Position, keys::a2},
                                                                    {keys::A3Position, keys::a3},
                                                                    {keys::A4Position, keys::a4}};
    for (const auto& [place, time] : stored) {
        seen.push_back(t.bench.prefs().getInt(place));
        seen.push_back(t.bench.prefs().getFloat(time));
    }
    return seen;
}

}  // namespace
}  // namespace dl
