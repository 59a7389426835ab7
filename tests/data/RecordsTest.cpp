// The player's records: a level's best time moves only on a better finished
// time and its best score only on a better score of a finished race; both
// survive the game closing, beside the preferences and without a key of
// theirs; a store that cannot save says so and answers as not saved. And
// the "Ghost" setting: on at first, kept once turned off.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "../store/FaultyVfs.h"
#include "../store/StoreTestKit.h"
#include "Fixture.h"
#include "data/Records.h"

namespace dl {
namespace {

using ::testing::HasSubstr;
using test::TempDir;
namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SettleCase {
    const char* name;
    std::optional<LevelRecord> before;  // level 5's record before the race
    RaceResult race;
    bool newTime, newScore;
    float bestTime;  // after the race; 0: still no record
    std::int32_t bestScore;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

LevelRecord held(float time, std::int32_t score) { return {5, "One vs One", time, score, "2026-01-02"}; }

const SettleCase kSettleCases[] = {
    {"FirstFinish", std::nullopt, {5, 80.f, 900}, true, true, 80.f, 900},
    {"FirstFinishScoringNothing", std::nullopt, {5, 80.f, 0}, true, true, 80.f, 0},
    {"FasterAndHigher", held(80.f, 900), {5, 75.5f, 1000}, true, true, 75.5f, 1000},
    {"FasterButLower", held(80.f, 900), {5, 75.5f, 400}, true, false, 75.5f, 900},
    {"SlowerButHigher", held(80.f, 900), {5, 90.f, 1200}, false, true, 80.f, 1200},
    {"SlowerAndLower", held(80.f, 900), {5, 90.f, 100}, false, false, 80.f, 900},
    {"TheSameTimeAndScore", held(80.f, 900), {5, 80.f, 900}, false, false, 80.f, 900},
    {"AHundredthFaster", held(80.f, 900), {5, 79.99f, 900}, true, false, 79.99f, 900},
    {"NotFinishedScoringHigher", held(80.f, 900), {5, 0.f, 5000}, false, false, 80.f, 900},
    {"NotFinishedWithoutRecord", std::nullopt, {5, 0.f, 5000}, false, false, 0.f, 0},
    {"NegativeTime", held(80.f, 900), {5, -3.f, 5000}, false, false, 80.f, 900},
    {"TimeNotANumber", held(80.f, 900), {5, kNaN, 5000}, false, false, 80.f, 900},
    {"TimeBeyondAnyRace", held(80.f, 900), {5, 1.0e9f, 5000}, false, false, 80.f, 900},
};

class SettleTable : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleTable, MovesTheBestTimeAndScoreOnlyOnABetterFinishedRace) {
    const SettleCase& c = GetParam();
    auto prefs = PreferenceStore::inMemory();
    auto records = Records::open(*prefs);
    if (c.before) records->settle({5, c.before->bestTime, c.before->bestScore}, c.before->date);

    const RecordChange change = records->settle(c.race, "2026-12-24");
    EXPECT_EQ(change.newTime, c.newTime);
    EXPECT_EQ(change.newScore, c.newScore);
    EXPECT_TRUE(change.saved);
    EXPECT_EQ(change.previousTime, c.before ? std::optional(c.before->bestTime) : std::nullopt);
    const auto after = records->record(5);
    if (c.bestTime == 0.f) {
        EXPECT_EQ(after, std::nullopt);
        return;
    }
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->bestTime, c.bestTime);
    EXPECT_EQ(after->bestScore, c.bestScore);
    EXPECT_EQ(after->mode, "One vs One");
    // The day moves with the record, and only with it.
    EXPECT_EQ(after->date, c.newTime || c.newScore ? "2026-12-24" : "2026-01-02");
}

INSTANTIATE_TEST_SUITE_P(Races, SettleTable, ::testing::ValuesIn(kSettleCases), ::testing::PrintToStringParamName());

TEST(RecordsTest, EachLevelKeepsItsOwnRecordAndNoLevelKeepsNone) {
    auto prefs = PreferenceStore::inMemory();
    auto records = Records::open(*prefs);
    records->settle({3, 70.f, 500}, "2026-12-20");
    records->settle({1, 72.5f, 800}, "2026-12-21");
    records->settle({7, 65.f, 300}, "2026-12-22");
    for (std::int32_t outside : {0, -1, 51})
        EXPECT_FALSE(records->settle({outside, 10.f, 99}, "2026-12-24").newTime) << outside;
    records->settle({3, 75.f, 100}, "2026-12-23");  // slower and lower: level 3 keeps its record

    const auto all = records->all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].level, 1);
    EXPECT_EQ(all[0].mode, "Classic");
    EXPECT_EQ(all[1].level, 3);
    EXPECT_FLOAT_EQ(all[1].bestTime, 70.f);
    EXPECT_EQ(all[1].date, "2026-12-20");
    EXPECT_EQ(all[2].level, 7);
    EXPECT_EQ(all[2].mode, "Elimination");
}

TEST(RecordsTest, RecordsAndTheGhostSettingSurviveReopeningWithoutAPreferenceKey) {
    TempDir dir;
    {
        auto prefs = PreferenceStore::open(dir.path());
        prefs->setInt("coins", 40);
        auto records = Records::open(*prefs);
        EXPECT_TRUE(records->ghostOn());  // on until turned off
        EXPECT_TRUE(records->settle({2, 68.25f, 1500}, "2026-12-24").saved);
        EXPECT_TRUE(records->setGhostOn(false));
        EXPECT_EQ(prefs->keys(), std::vector<std::string>{"coins"});
    }
    auto prefs = PreferenceStore::open(dir.path());
    EXPECT_EQ(prefs->keys(), std::vector<std::string>{"coins"});
    auto records = Records::open(*prefs);
    EXPECT_FALSE(records->ghostOn());
    const auto r = records->record(2);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->bestTime, 68.25f);
    EXPECT_EQ(r->bestScore, 1500);
    EXPECT_EQ(r->date, "2026-12-24");
    EXPECT_TRUE(records->setGhostOn(true));
    EXPECT_TRUE(Records::open(*prefs)->ghostOn());
}

TEST(RecordsTest, TheEnginesRecordsAreOneAndGhostReadsThem) {
    test::Bench bench;
    Records& records = Records::of(*bench.engine);
    EXPECT_EQ(&Records::of(*bench.engine), &records);
    EXPECT_TRUE(ghostOn(*bench.engine));
    EXPECT_TRUE(setGhostOn(*bench.engine, false));
    EXPECT_FALSE(records.ghostOn());
}

// Another connection holds the file's write lock as the race ends: the
// record is in effect for the session, the write answers as not saved and
// says why in one line, and the next write saves it too.
TEST(RecordsTest, AWriteTheFileRefusesIsSaidAndNotSavedAndGoesWithTheNextOne) {
    TempDir dir;
    test::FaultyFolder folder(dir.path());
    std::vector<std::string> lines;
    auto prefs = PreferenceStore::open(dir.path());
    auto records = Records::open(*prefs, [&](const std::string& line) { lines.push_back(line); });

    folder.inject(test::VfsFault::Busy);
    const RecordChange change = records->settle({4, 66.f, 700}, "2026-12-24");
    EXPECT_TRUE(change.newTime);
    EXPECT_FALSE(change.saved);
    EXPECT_FALSE(records->setGhostOn(false));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("records"));
    EXPECT_THAT(lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(lines[1], HasSubstr("settings"));
    EXPECT_FLOAT_EQ(records->record(4)->bestTime, 66.f);
    EXPECT_FALSE(records->ghostOn());

    folder.clear();
    EXPECT_TRUE(records->settle({6, 71.f, 200}, "2026-12-24").saved);
    records.reset();
    auto again = Records::open(*prefs);
    EXPECT_TRUE(again->record(4));
    EXPECT_TRUE(again->record(6));
}

// A store that could not open its file gives the records none either: they
// play on in memory for the session, and never answer as saved.
TEST(RecordsTest, AStoreWithoutAFileKeepsTheRecordsInMemory) {
    TempDir dir;
    test::FaultyFolder folder(dir.path());
    folder.inject(test::VfsFault::OpenError);
    auto prefs = PreferenceStore::open(dir.path(), [](const std::string&) {});
    ASSERT_TRUE(prefs->file().empty());
    std::vector<std::string> lines;
    auto records = Records::open(*prefs, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("Records are kept in memory only"));
    const RecordChange change = records->settle({1, 70.f, 10}, "2026-12-24");
    EXPECT_TRUE(change.newTime);
    EXPECT_FALSE(change.saved);
    EXPECT_FLOAT_EQ(records->record(1)->bestTime, 70.f);
    EXPECT_FALSE(records->setGhostOn(false));
    EXPECT_FALSE(records->ghostOn());
}

TEST(RecordsTest, BestTimesReadAsMinutesSecondsAndHundredths) {
    const std::pair<float, const char*> cases[] = {
        {75.3f, "1:15.30"}, {59.996f, "1:00.00"}, {5.f, "0:05.00"}, {0.f, "0:00.00"},
        {-2.f, "0:00.00"},  {kNaN, "0:00.00"},    {300.f, "5:00.00"},
    };
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(recordTime(seconds), shown) << seconds;
}

// A save folder the player may not write to: the records load as the
// preferences do, for the game and for `dustline records`, and nothing in
// the folder changes.
TEST(RecordsReadOnly, AReadOnlyFolderStillShowsItsRecords) {
    TempDir dir;
    {
        auto prefs = PreferenceStore::open(dir.path());
        auto records = Records::open(*prefs);
        records->settle({3, 70.5f, 635}, "2026-12-24");
        records->setGhostOn(false);
    }
    const std::string before = test::readBytes(dir.file());
    fs::permissions(dir.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const int failed = test::asUnprivileged(dir.path(), readOnly, [&] {
        auto prefs = PreferenceStore::open(dir.path());
        auto records = Records::open(*prefs);
        int bad = 0;
        const auto r = records->record(3);
        if (!r || r->bestScore != 635 || r->date != "2026-12-24") bad |= 1;
        if (records->ghostOn()) bad |= 2;
        std::string error;
        const auto read = readRecords(dir.path(), error);
        if (read.size() != 1 || !error.empty()) bad |= 4;
        return bad;
    });
    EXPECT_EQ(failed, 0) << "1 the game's records, 2 its settings, 4 the records command";
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(test::readBytes(dir.file()), before);
}

}  // namespace
}  // namespace dl
