// Every stored value carries a checksum: a value changed behind the store's
// back is found, reported in one line, kept in prefs_damaged and read as
// absent; a file from before checksums loads as it did and gains them with
// its next write; a healthy file loads without a word.

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestKit.h"
#include "platform/store/Checksum.h"
#include "platform/store/RecordTable.h"

namespace dl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs `sql` on `file` through a connection of its own; false when it fails.
bool exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first column of every row `sql` selects, as text ("NULL" for NULL).
std::vector<std::string> column(const fs::path& file, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out.emplace_back(text ? text : "NULL");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The sum is zip's CRC-32, eight bytes at a time or one: the same either way.
TEST(StoreChecksum, IsTheCrc32OfZipAtEveryLength) {
    EXPECT_EQ(store::Crc32().bytes("123456789").value(), 0xcbf43926u);
    EXPECT_EQ(store::Crc32().value(), 0u);
    const std::string data = randomBytes(41, 7);
    for (std::size_t n = 0; n <= data.size(); ++n) {
        store::Crc32 byByte;
        for (std::size_t i = 0; i < n; ++i) byByte.byte(static_cast<std::uint8_t>(data[i]));
        EXPECT_EQ(store::Crc32().bytes(std::string_view(data).substr(0, n)).value(), byByte.value()) << n;
    }
}

// The values every case starts from.
void writeValues(const fs::path& dir) {
    auto store = PreferenceStore::open(dir);
    store->setInt("coins", 5000);
    store->setInt("gems", 12);
    store->setString("rider.a", "Rook");
    store->setString("rider.b", "Vale");
    store->setFloat("volume", 0.75f);
}

struct EditCase {
    const char* name;
    const char* sql;  // run on the file behind the store's back
    std::vector<std::string> damaged;
    std::int32_t coins;  // what "coins" reads afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const EditCase kEdits[] = {
    {"Untouched", "", {}, 5000},
    {"ValueEdited", "UPDATE prefs SET value = 999999 WHERE key = 'coins'", {"coins"}, 0},
    {"ValueEditedToTheSameNumberAsText", "UPDATE prefs SET value = '5000' WHERE key = 'coins'", {}, 5000},
    {"TypeEdited", "UPDATE prefs SET type = 1 WHERE key = 'coins'", {"coins"}, 0},
    {"ChecksumGarbled", "UPDATE prefs SET checksum = 'x' WHERE key = 'gems'", {"gems"}, 5000},
    // Two rows' values exchanged, and the same with their sums going along.
    {"ValuesSwapped",
     "UPDATE prefs SET value = CASE key WHEN 'rider.a' THEN 'Vale' ELSE 'Rook' END "
     "WHERE key IN ('rider.a', 'rider.b')",
     {"rider.a", "rider.b"}, 5000},
    {"RowsSwappedWithTheirSums",
     "CREATE TEMP TABLE t AS SELECT key, type, value, checksum FROM prefs WHERE key IN ('coins', 'gems');"
     "UPDATE prefs SET value = (SELECT value FROM t WHERE t.key <> prefs.key),"
     " checksum = (SELECT checksum FROM t WHERE t.key <> prefs.key) WHERE key IN ('coins', 'gems')",
     {"coins", "gems"}, 0},
    // A sum set to NULL is how a person edits a value on purpose.
    {"EditedWithItsSumCleared", "UPDATE prefs SET value = 7, checksum = NULL WHERE key = 'coins'", {}, 7},
};
// clang-format on

std::string nameOf(const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; }

class EditedFile : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditedFile, IsFoundReportedAndSetAside) {
    const EditCase& c = GetParam();
    TempDir dir;
    writeValues(dir.path());
    ASSERT_TRUE(exec(dir.file(), c.sql));

    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(store->getInt("coins"), c.coins);
    const std::map<std::string, std::string> others = {{"rider.a", "Rook"}, {"rider.b", "Vale"}};
    for (const auto& [key, value] : others) {
        const bool damaged = std::find(c.damaged.begin(), c.damaged.end(), key) != c.damaged.end();
        EXPECT_EQ(store->getString(key), damaged ? "" : value) << key;
    }
    EXPECT_EQ(store->getFloat("volume"), 0.75f);
    for (const std::string& key : c.damaged) EXPECT_EQ(store->typeOf(key), std::nullopt) << key;

    if (c.damaged.empty()) {
        EXPECT_THAT(reports.lines, IsEmpty());
    } else {
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
        EXPECT_THAT(reports.lines[0], HasSubstr("set aside in table prefs_damaged"));
        for (const std::string& key : c.damaged) EXPECT_THAT(reports.lines[0], HasSubstr("'" + key + "'"));
    }
    // The damaged rows are kept for a person to look at, out of the way.
    EXPECT_THAT(column(dir.file(), "SELECT key FROM prefs_damaged ORDER BY key"),
                ::testing::ElementsAreArray(c.damaged));
    store.reset();

    reports.lines.clear();
    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(reopened->getInt("coins"), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditedFile, ::testing::ValuesIn(kEdits), nameOf);

// A flipped bit inside a value leaves the page well formed, so SQLite's
// own checks pass it; the sum does not.
TEST(StoreChecksum, ABitFlippedInAPageIsFound) {
    TempDir dir;
    writeValues(dir.path());
    ASSERT_FALSE(fs::exists(fs::path(dir.file()) += "-wal"));  // every value is in the file itself
    std::string bytes = readBytes(dir.file());
    const auto at = bytes.find("Vale");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] ^= 0x02;  // "Vcle"
    writeBytes(dir.file(), bytes);

    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(store->getString("rider.b"), "");
    EXPECT_EQ(store->getString("rider.a"), "Rook");
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr("'rider.b'"));
    EXPECT_THAT(asideFiles(dir.path()), IsEmpty());  // the file as a whole is sound
    EXPECT_THAT(column(dir.file(), "SELECT value FROM prefs_damaged"), ElementsAre("Vcle"));
}

TEST(StoreChecksum, TheDamagedRowKeepsWhatItHeld) {
    TempDir dir;
    writeValues(dir.path());
    ASSERT_TRUE(exec(dir.file(), "UPDATE prefs SET value = 999999 WHERE key = 'coins'"));
    PreferenceStore::open(dir.path(), [](const std::string&) {});
    EXPECT_THAT(column(dir.file(), "SELECT value FROM prefs_damaged WHERE key = 'coins'"), ElementsAre("999999"));
    EXPECT_THAT(column(dir.file(), "SELECT found IS NOT NULL FROM prefs_damaged"), ElementsAre("1"));
    EXPECT_EQ(onDisk(dir.file(), "coins"), std::nullopt);
}

TEST(StoreChecksum, ManyDamagedValuesAreOneLine) {
    TempDir dir;
    {
        auto store = PreferenceStore::open(dir.path());
        for (int i = 0; i < 10; ++i) store->setInt("lap." + std::to_string(i), i);
    }
    ASSERT_TRUE(exec(dir.file(), "UPDATE prefs SET value = value + 1"));
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr("and 7 more"));
    EXPECT_THAT(store->keys(), IsEmpty());
}

// What the store wrote before values carried sums: the same table less the
// checksum column.
void writeOldFile(const fs::path& file) {
    ASSERT_TRUE(exec(file,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                     "WITHOUT ROWID;"
                     "INSERT INTO prefs VALUES('coins', 0, 5000), ('volume', 1, 0.5), ('rider', 2, 'Rook');"));
}

TEST(StoreChecksum, AnOldFileLoadsAndGainsSumsWithItsNextWrite) {
    TempDir dir;
    writeOldFile(dir.file());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(store->getInt("coins"), 5000);
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    EXPECT_EQ(store->getString("rider"), "Rook");
    // Opening alone writes no value.
    EXPECT_THAT(column(dir.file(), "SELECT checksum FROM prefs"), ElementsAre("NULL", "NULL", "NULL"));

    ASSERT_TRUE(store->setInt("laps", 3));
    ASSERT_TRUE(store->flush());
    EXPECT_THAT(column(dir.file(), "SELECT count(*) FROM prefs WHERE checksum IS NULL"), ElementsAre("0"));
    EXPECT_EQ(onDisk(dir.file(), "coins"), "5000");
    store.reset();

    // The sums it gained are the ones the values have: an edit is now found.
    ASSERT_TRUE(exec(dir.file(), "UPDATE prefs SET value = 'Vale' WHERE key = 'rider'"));
    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(reopened->getInt("coins"), 5000);
    EXPECT_EQ(reopened->getString("rider"), "");
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr("'rider'"));
}

// An older game writes the three columns it knows: its rows have no sum and
// are trusted, and an outside tool reads the file as before.
TEST(StoreChecksum, AnOlderGameStillReadsAndWritesTheFile) {
    TempDir dir;
    writeValues(dir.path());
    EXPECT_THAT(column(dir.file(), "SELECT value FROM prefs WHERE key = 'rider.a'"), ElementsAre("Rook"));
    ASSERT_TRUE(exec(dir.file(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('coins', 0, 6000)"));
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(store->getInt("coins"), 6000);
}

// A value whose sum the store works out unlike the way it reads back would
// be taken for damage on the next start.
TEST(StoreChecksum, EveryKindOfValueReloadsWithoutAWord) {
    TempDir dir;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMax = std::numeric_limits<float>::max();
    // NaNs of every sign and payload are one NaN in the file.
    const std::vector<float> floats = {0.f,  -0.f,  1e-45f, -3.5f, kMax,
                                       kInf, -kInf, kNaN,   -kNaN, std::bit_cast<float>(0x7fc01234u)};
    const std::vector<std::int32_t> ints = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    const std::vector<std::string> texts = {"", std::string("a\0b", 3), "Ünïcødé", std::string(5000, 'x')};
    {
        auto store = PreferenceStore::open(dir.path());
        for (std::size_t i = 0; i < floats.size(); ++i) store->setFloat("f." + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) store->setInt("i." + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < texts.size(); ++i) store->setString("s." + std::to_string(i), texts[i]);
        store->setInt("", 1);
        store->setInt("ключ", 2);
    }
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_THAT(column(dir.file(), "SELECT count(*) FROM prefs WHERE checksum IS NULL"), ElementsAre("0"));
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float f = store->getFloat("f." + std::to_string(i));
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(f));
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(floats[i])) << i;
        }
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->getInt("i." + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(store->getString("s." + std::to_string(i)), texts[i]);
    EXPECT_EQ(store->getInt(""), 1);
    EXPECT_EQ(store->getInt("ключ"), 2);
}

// A file that cannot be written is read all the same: the damaged value
// reads as absent and stays where it is, and the file is not touched.
TEST(StoreChecksum, ADamagedValueInAReadOnlyFolderIsLeftInTheFile) {
    TempDir dir;
    writeValues(dir.path());
    ASSERT_TRUE(exec(dir.file(), "UPDATE prefs SET value = 1 WHERE key = 'gems'"));
    PreferenceStore::open(dir.path(), [](const std::string&) {});  // sets it aside
    ASSERT_TRUE(exec(dir.file(), "UPDATE prefs SET value = 2 WHERE key = 'coins'"));
    exec(dir.file(), "PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string before = readBytes(dir.file());

    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int failed = asUnprivileged(dir.path(), readOnly, [&] {
        Reports reports;
        auto store = PreferenceStore::open(dir.path(), reports.sink());
        int bad = 0;
        if (store->getInt("coins") != 0 || store->getString("rider.a") != "Rook") bad |= 1;
        const auto damage = std::find_if(reports.lines.begin(), reports.lines.end(), [](const std::string& line) {
            return line.find("'coins'") != std::string::npos && line.find("left in the file") != std::string::npos;
        });
        if (reports.lines.size() != 2 || damage == reports.lines.end()) bad |= 2;
        return bad;
    });
    EXPECT_EQ(failed, 0) << "1 values, 2 reports";
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(dir.file()), before);
}

// --- The record table: the same scheme, row by row ------------------------

const std::vector<std::string> kLapColumns = {"name", "laps", "best"};

void writeLaps(const fs::path& file, const std::vector<std::string>& columns = kLapColumns) {
    auto t = RecordTable::open(file, "laps", columns);
    ASSERT_TRUE(t->put("1", {std::string("Rook"), std::int64_t{3}, 61.25}));
    ASSERT_TRUE(t->put("2", {std::string("Vale"), std::int64_t{4}, 58.5}));
    ASSERT_TRUE(t->put("3", {std::monostate{}, std::int64_t{-1}}));
}

struct RowEditCase {
    const char* name;
    const char* sql;
    std::vector<std::string> damaged;
    Cell best1;  // what row 1's best reads afterwards, when it is not damaged
};

void PrintTo(const RowEditCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const RowEditCase kRowEdits[] = {
    {"Untouched", "", {}, 61.25},
    {"CellEdited", "UPDATE laps SET best = 80.5 WHERE key = '1'", {"1"}, {}},
    {"EmptyCellFilled", "UPDATE laps SET name = 'Moss' WHERE key = '3'", {"3"}, 61.25},
    {"CellsSwapped",
     "UPDATE laps SET name = CASE key WHEN '1' THEN 'Vale' ELSE 'Rook' END WHERE key IN ('1', '2')",
     {"1", "2"}, {}},
    {"KeysSwapped",
     "UPDATE laps SET key = 'x' WHERE key = '1'; UPDATE laps SET key = '1' WHERE key = '2';"
     "UPDATE laps SET key = '2' WHERE key = 'x'",
     {"1", "2"}, {}},
    {"EditedWithItsSumCleared", "UPDATE laps SET best = 80.5, checksum = NULL WHERE key = '1'", {}, 80.5},
};
// clang-format on

std::string rowEditName(const ::testing::TestParamInfo<RowEditCase>& info) { return info.param.name; }

class EditedRows : public ::testing::TestWithParam<RowEditCase> {};

TEST_P(EditedRows, AreFoundReportedAndSetAside) {
    const RowEditCase& c = GetParam();
    TempDir dir;
    writeLaps(dir.file());
    ASSERT_TRUE(exec(dir.file(), c.sql));

    Reports reports;
    auto t = RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    for (const char* key : {"1", "2", "3"}) {
        const bool damaged = std::find(c.damaged.begin(), c.damaged.end(), key) != c.damaged.end();
        EXPECT_EQ(t->get(key).has_value(), !damaged) << key;
    }
    if (auto row = t->get("1")) {
        EXPECT_EQ(row->at(2), c.best1);
    }
    if (c.damaged.empty()) {
        EXPECT_THAT(reports.lines, IsEmpty());
    } else {
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
        EXPECT_THAT(reports.lines[0], HasSubstr("set aside in table laps_damaged"));
        for (const std::string& key : c.damaged) EXPECT_THAT(reports.lines[0], HasSubstr("'" + key + "'"));
    }
    EXPECT_THAT(column(dir.file(), "SELECT key FROM laps_damaged ORDER BY key"),
                ::testing::ElementsAreArray(c.damaged));
    // A reader leaves the damaged rows out too, and the next open is silent.
    std::string error;
    EXPECT_EQ(RecordTable::read(dir.file(), "laps", kLapColumns, error).size(), 3 - c.damaged.size());
    t.reset();
    reports.lines.clear();
    RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EditedRows, ::testing::ValuesIn(kRowEdits), rowEditName);

TEST(RecordChecksum, AnOldTableLoadsAndGainsSumsWithItsNextWrite) {
    TempDir dir;
    ASSERT_TRUE(exec(dir.file(),
                     "CREATE TABLE laps(key TEXT PRIMARY KEY NOT NULL, name, laps, best) WITHOUT ROWID;"
                     "INSERT INTO laps VALUES('1', 'Rook', 3, 61.25), ('2', 'Vale', 4, 58.5);"));
    Reports reports;
    auto t = RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(t->get("2"), (Cells{std::string("Vale"), std::int64_t{4}, 58.5}));
    EXPECT_THAT(column(dir.file(), "SELECT count(*) FROM laps WHERE checksum IS NULL"), ElementsAre("2"));

    ASSERT_TRUE(t->put("3", {std::string("Moss")}));
    EXPECT_THAT(column(dir.file(), "SELECT count(*) FROM laps WHERE checksum IS NULL"), ElementsAre("0"));
    t.reset();
    ASSERT_TRUE(exec(dir.file(), "UPDATE laps SET laps = 9 WHERE key = '2'"));
    t = RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    EXPECT_EQ(t->get("2"), std::nullopt);
    EXPECT_EQ(t->get("1"), (Cells{std::string("Rook"), std::int64_t{3}, 61.25}));
    EXPECT_EQ(reports.lines.size(), 1u);
}

// Columns one game has and another lacks change no sum: an older table
// gains columns, and a newer game's extra columns count when read.
TEST(RecordChecksum, ColumnsAddedOrUnknownLeaveTheSumsWhole) {
    TempDir dir;
    writeLaps(dir.file(), {"name"});
    Reports reports;
    {
        auto wider = RecordTable::open(dir.file(), "laps", {"name", "laps", "best", "extra"}, reports.sink());
        EXPECT_EQ(wider->get("1"), (Cells{std::string("Rook"), {}, {}, {}}));
        ASSERT_TRUE(wider->put("4", {std::string("Moss"), std::int64_t{2}, 70.0, std::string("newer")}));
    }
    auto t = RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(t->get("4"), (Cells{std::string("Moss"), std::int64_t{2}, 70.0}));
    // The newer game's cell is part of the row: changing it is damage too,
    // whatever the column is called.
    t.reset();
    ASSERT_TRUE(exec(dir.file(),
                     "UPDATE laps SET extra = 'forged' WHERE key = '4';"
                     "ALTER TABLE laps ADD COLUMN \"odd \"\" name\""));
    t = RecordTable::open(dir.file(), "laps", kLapColumns, reports.sink());
    EXPECT_EQ(t->get("4"), std::nullopt);
    EXPECT_EQ(t->get("1"), (Cells{std::string("Rook"), {}, {}}));
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr("'4'"));
}

TEST(RecordChecksum, NoColumnMayTakeTheChecksumsName) {
    TempDir dir;
    Reports reports;
    auto t = RecordTable::open(dir.file(), "laps", {"name", "checksum"}, reports.sink());
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr("kept in memory only"));
}

}  // namespace
}  // namespace dl::test
