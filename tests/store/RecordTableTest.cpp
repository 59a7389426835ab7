// Keyed rows beside the preferences: cells of every kind come back as
// written, from the file after reopening and from a reader while the game
// holds it open; an older table gains the columns added since; a file that
// cannot be had keeps the rows in memory, said once and never answered as
// saved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestKit.h"
#include "platform/store/RecordTable.h"

namespace dl::test {
namespace {

using ::testing::HasSubstr;

const std::vector<std::string> kColumns = {"name", "laps", "best"};

TEST(RecordTableTest, CellsOfEveryKindComeBackFromTheFileSortedByKey) {
    TempDir dir;
    auto prefs = PreferenceStore::open(dir.path());
    prefs->setInt("coins", 7);
    {
        auto t = RecordTable::open(prefs->file(), "laps", kColumns);
        EXPECT_TRUE(t->put("b", {std::string("Rook"), std::int64_t{3}, 61.25}));
        EXPECT_TRUE(t->put("a", {std::monostate{}, std::int64_t{-1}}));  // a missing cell is nothing
        EXPECT_TRUE(t->put("b", {std::string("Vale"), std::int64_t{4}, 60.5}));
    }
    auto t = RecordTable::open(prefs->file(), "laps", kColumns);
    const auto rows = t->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "a");
    EXPECT_EQ(rows[0].cells, (Cells{std::monostate{}, std::int64_t{-1}, std::monostate{}}));
    EXPECT_EQ(rows[1].key, "b");
    EXPECT_EQ(rows[1].cells, (Cells{std::string("Vale"), std::int64_t{4}, 60.5}));
    EXPECT_EQ(t->get("c"), std::nullopt);
    EXPECT_EQ(prefs->getInt("coins"), 7);  // the preferences' own table is left alone
}

TEST(RecordTableTest, AReaderSeesTheRowsWhileTheGameHoldsTheFileOpen) {
    TempDir dir;
    auto prefs = PreferenceStore::open(dir.path());
    auto t = RecordTable::open(prefs->file(), "laps", kColumns);
    ASSERT_TRUE(t->put("1", {std::string("Rook"), std::int64_t{2}, 70.0}));
    prefs->setInt("coins", 9);  // the preferences write between the two

    std::string error;
    const auto rows = RecordTable::read(dir.file(), "laps", kColumns, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[2], Cell{70.0});
    EXPECT_TRUE(RecordTable::read(dir.file(), "other", kColumns, error).empty());
    EXPECT_EQ(error, "");
}

TEST(RecordTableTest, ReadingAMissingFileFindsNothingAndAGarbageFileSaysWhy) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(RecordTable::read(dir.file(), "laps", kColumns, error).empty());
    EXPECT_EQ(error, "");
    writeBytes(dir.file(), randomBytes(4096, 3));
    EXPECT_TRUE(RecordTable::read(dir.file(), "laps", kColumns, error).empty());
    EXPECT_NE(error, "");
}

TEST(RecordTableTest, AnOlderTableGainsTheColumnsAddedSince) {
    TempDir dir;
    {
        auto old = RecordTable::open(dir.file(), "laps", {"name"});
        ASSERT_TRUE(old->put("1", {std::string("Rook")}));
    }
    auto t = RecordTable::open(dir.file(), "laps", kColumns);
    EXPECT_EQ(t->get("1"), (Cells{std::string("Rook"), std::monostate{}, std::monostate{}}));
    EXPECT_TRUE(t->put("1", {std::string("Rook"), std::int64_t{5}, 59.0}));
    std::string error;
    EXPECT_EQ(RecordTable::read(dir.file(), "laps", kColumns, error).at(0).cells[1], Cell{std::int64_t{5}});
}

// A folder where the file should be: one line at open, and every write
// after it kept for the session but answered as not saved.
TEST(RecordTableTest, AFileThatCannotBeOpenedKeepsTheRowsInMemoryAndSaysSo) {
    TempDir dir;
    std::filesystem::create_directories(dir.file());
    Reports reports;
    auto t = RecordTable::open(dir.file(), "laps", kColumns, reports.sink());
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(reports.lines[0], HasSubstr("kept in memory"));
    EXPECT_FALSE(t->put("1", {std::string("Rook")}));
    EXPECT_EQ(t->get("1"), (Cells{std::string("Rook"), std::monostate{}, std::monostate{}}));
    ASSERT_EQ(reports.lines.size(), 2u);
    EXPECT_THAT(reports.lines[1], HasSubstr("Cannot save row 1"));
}

// A table of that name that is not keyed as ours (made by something else)
// is left as it is: a write there would add a row rather than replace one.
TEST(RecordTableTest, ATableKeyedOtherwiseIsLeftAsItIs) {
    TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE laps(key, name); INSERT INTO laps VALUES('1', 'Moss')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    Reports reports;
    {
        auto t = RecordTable::open(dir.file(), "laps", kColumns, reports.sink());
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_THAT(reports.lines[0], HasSubstr("not keyed by its key column"));
        EXPECT_FALSE(t->put("1", {std::string("Rook")}));
        EXPECT_EQ(t->get("1"), (Cells{std::string("Rook"), std::monostate{}, std::monostate{}}));
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), max(name) FROM laps", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "Moss");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(RecordTableTest, ATableInMemoryByDesignSavesEveryWrite) {
    Reports reports;
    auto t = RecordTable::open({}, "laps", kColumns, reports.sink());
    EXPECT_TRUE(t->put("1", {std::int64_t{1}}));
    EXPECT_TRUE(reports.lines.empty());
    // A name SQLite would need quoted never reaches it.
    TempDir dir;
    auto odd = RecordTable::open(dir.file(), "laps; DROP TABLE prefs", kColumns, reports.sink());
    EXPECT_FALSE(odd->put("1", {std::int64_t{1}}));
    EXPECT_EQ(reports.lines.size(), 2u);
}

}  // namespace
}  // namespace dl::test
