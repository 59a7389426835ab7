// The store under faults injected through an SQLite VFS of our own: no
// crash, the failure reported once with its cause and then counted, no
// write acknowledged that did not reach the file, earlier values kept, and
// every change saved once the fault goes away.

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FaultyVfs.h"
#include "StoreTestKit.h"

namespace dl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::StartsWith;

struct FaultCase {
    const char* name;
    VfsFault fault;
    const char* playerSees;  // after "Progress cannot be saved: "
    const char* reportSays;  // SQLite's words in the first report
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::string cannotSave(const char* why) { return std::string("Progress cannot be saved: ") + why; }

class FaultDuringPlay : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultDuringPlay, IsReportedCountedAndMendedWithNothingLost) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    ASSERT_TRUE(store->setInt("coins", 100));
    ASSERT_TRUE(store->setString("driver", "Rook"));
    ASSERT_TRUE(store->flush());
    ASSERT_EQ(store->saveProblem(), std::nullopt);

    folder.inject(GetParam().fault);
    // Each write waits for its commit here, so each failure is counted; once
    // the first has failed, the next writes know it at once.
    store->setInt("coins", 250);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->setFloat("volume", 0.5f));
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->setString("driver", "Vale"));
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->setString("driver", "Moss"));
    EXPECT_FALSE(store->flush());

    // The game plays on from memory and says why it is not saving.
    EXPECT_EQ(store->getInt("coins"), 250);
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    EXPECT_EQ(store->getString("driver"), "Moss");
    EXPECT_THAT(store->saveProblem(), Optional(cannotSave(GetParam().playerSees)));
    // First with its cause, then counts at the 2nd and 4th failure.
    ASSERT_EQ(reports.lines.size(), 3u);
    EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(reports.lines[0], HasSubstr(GetParam().reportSays));
    EXPECT_THAT(reports.lines[1], HasSubstr("2 writes failed, 2 changes waiting"));
    EXPECT_THAT(reports.lines[2], HasSubstr("4 writes failed, 3 changes waiting"));
    // Nothing unacknowledged reached the file; what was saved before is there.
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("100")));
    EXPECT_THAT(onDisk(dir.file(), "driver"), Optional(std::string("Rook")));
    EXPECT_EQ(onDisk(dir.file(), "volume"), std::nullopt);

    folder.clear();
    store->setInt("laps", 3);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->saveProblem(), std::nullopt);
    ASSERT_EQ(reports.lines.size(), 4u);
    EXPECT_THAT(reports.lines[3], HasSubstr("again; 4 writes had failed"));
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("250")));

    store.reset();
    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(reopened->getInt("coins"), 250);
    EXPECT_EQ(reopened->getFloat("volume"), 0.5f);
    EXPECT_EQ(reopened->getString("driver"), "Moss");
    EXPECT_EQ(reopened->getInt("laps"), 3);
    EXPECT_EQ(reports.lines.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Vfs, FaultDuringPlay,
    ::testing::Values(FaultCase{"DiskFull", VfsFault::DiskFull, "the disk is full", "full"},
                      FaultCase{"Busy", VfsFault::Busy, "another program is using the save file", "locked"},
                      FaultCase{"ShortWrite", VfsFault::ShortWrite, "the disk is full", "full"},
                      FaultCase{"CommitError", VfsFault::CommitError, "the disk reports an error",
                                "I/O error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Faults present when the store opens. A file that can be read is loaded
// and saved to once the fault goes; one that cannot be read is never
// written, since saving changes made without its values would lose them.
struct OpenCase {
    const char* name;
    VfsFault fault;
    bool loaded;
    const char* playerSees;
    const char* remedy;  // what the report tells the player to do, if anything
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class FaultAtOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(FaultAtOpen, LeavesTheFileAndLoadsWhatCanBeRead) {
    TempDir dir;
    writeHealthyStore(dir.path());
    const std::string before = readBytes(dir.file());
    FaultyFolder folder(dir.path());
    folder.inject(GetParam().fault);

    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(reports.lines[0], HasSubstr(GetParam().remedy));
    EXPECT_THAT(asideFiles(dir.path()), IsEmpty());
    EXPECT_EQ(store->getInt("coins"), GetParam().loaded ? 5000 : 0);
    EXPECT_THAT(store->saveProblem(), Optional(cannotSave(GetParam().playerSees)));
    EXPECT_FALSE(store->setInt("coins", 5100));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getInt("coins"), 5100);

    folder.clear();
    store->setInt("laps", 2);
    EXPECT_EQ(store->flush(), GetParam().loaded);
    EXPECT_EQ(store->saveProblem().has_value(), !GetParam().loaded);
    store.reset();
    if (!GetParam().loaded) {
        EXPECT_EQ(readBytes(dir.file()), before);
    }

    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(reopened->getInt("coins"), GetParam().loaded ? 5100 : 5000);
    EXPECT_EQ(reopened->getInt("laps"), GetParam().loaded ? 2 : 0);
    EXPECT_EQ(reopened->getString("track.7"), std::string(100, 'r'));
}

INSTANTIATE_TEST_SUITE_P(
    Vfs, FaultAtOpen,
    ::testing::Values(OpenCase{"ReadOnly", VfsFault::ReadOnly, true, "the save folder is read-only",
                               "Make the folder writable."},
                      OpenCase{"OpenError", VfsFault::OpenError, false, "the save file cannot be opened", ""},
                      OpenCase{"ReadError", VfsFault::ReadError, false, "the disk reports an error", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::test
