// What the store makes of every kind of broken file it may find at start:
// loaded, moved aside with one report and replaced, or left exactly as it
// is with one report. Never a crash, never a silent reset.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestKit.h"

namespace dl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

enum class Outcome {
    LoadedAsNew,  // nothing to lose: a new store, no report
    Loaded,       // the healthy values, no report
    MovedAside,   // kept under another name, reported once, a fresh store
    LeftAlone,    // untouched, reported once, this session in memory only
};

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
    Outcome outcome;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void truncatedTo(const fs::path& dir, std::uintmax_t size) {
    writeHealthyStore(dir);
    fs::resize_file(dir / "prefs.sqlite3", size);
}

void overwritten(const fs::path& dir, std::size_t at, const std::string& bytes) {
    writeHealthyStore(dir);
    std::string file = readBytes(dir / "prefs.sqlite3");
    file.replace(at, bytes.size(), bytes);
    writeBytes(dir / "prefs.sqlite3", file);
}

const DamageCase kCases[] = {
    {"Empty", [](const fs::path& dir) { writeBytes(dir / "prefs.sqlite3", ""); }, Outcome::LoadedAsNew},
    {"OneByte", [](const fs::path& dir) { writeBytes(dir / "prefs.sqlite3", "x"); }, Outcome::MovedAside},
    {"TruncatedInTheHeader", [](const fs::path& dir) { truncatedTo(dir, 50); }, Outcome::MovedAside},
    {"TruncatedAfterTheHeader", [](const fs::path& dir) { truncatedTo(dir, 100); }, Outcome::MovedAside},
    {"TruncatedToOnePage", [](const fs::path& dir) { truncatedTo(dir, 4096); }, Outcome::MovedAside},
    {"TruncatedMidPage", [](const fs::path& dir) { truncatedTo(dir, 4096 * 2 + 1000); }, Outcome::MovedAside},
    {"TruncatedByOnePage",
     [](const fs::path& dir) {
         writeHealthyStore(dir);
         fs::resize_file(dir / "prefs.sqlite3", fs::file_size(dir / "prefs.sqlite3") - 4096);
     },
     Outcome::MovedAside},
    {"ZeroedHeader", [](const fs::path& dir) { overwritten(dir, 0, std::string(100, '\0')); },
     Outcome::MovedAside},
    {"GarbledPages",
     [](const fs::path& dir) {
         writeHealthyStore(dir);
         const auto size = fs::file_size(dir / "prefs.sqlite3");
         overwritten(dir, 4096, randomBytes(size - 4096, 3));  // all but the header page
     },
     Outcome::MovedAside},
    {"Garbage", [](const fs::path& dir) { writeBytes(dir / "prefs.sqlite3", randomBytes(16384, 1)); },
     Outcome::MovedAside},
    {"GarbageWithLog",
     [](const fs::path& dir) {
         writeBytes(dir / "prefs.sqlite3", randomBytes(16384, 1));
         writeBytes(dir / "prefs.sqlite3-wal", randomBytes(4096, 2));
     },
     Outcome::MovedAside},
    {"FolderInItsPlace",
     [](const fs::path& dir) {
         fs::create_directory(dir / "prefs.sqlite3");
         writeBytes(dir / "prefs.sqlite3" / "inside", "kept");
     },
     Outcome::MovedAside},
    // Neither a link to nothing nor a pipe is a store; the link itself moves.
    {"BrokenLink",
     [](const fs::path& dir) { fs::create_symlink(dir / "gone.sqlite3", dir / "prefs.sqlite3"); },
     Outcome::MovedAside},
    {"PipeInItsPlace", [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "prefs.sqlite3").c_str(), 0644), 0); },
     Outcome::MovedAside},
    // A log that is not a log holds no frames SQLite can use: the file's
    // own values are all there are.
    {"GarbageLogBesideAHealthyFile",
     [](const fs::path& dir) {
         writeHealthyStore(dir);
         writeBytes(dir / "prefs.sqlite3-wal", randomBytes(8192, 6));
     },
     Outcome::Loaded},
};

std::string nameOf(const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; }

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, HasItsOutcome) {
    TempDir dir;
    GetParam().damage(dir.path());
    std::vector<std::pair<std::string, std::string>> originals;  // suffix, bytes
    for (const char* suffix : {"", "-wal"}) {
        const fs::path file = fs::path(dir.file()) += suffix;
        if (fs::is_regular_file(file)) originals.emplace_back(suffix, readBytes(file));
    }
    const bool wasFolder = fs::is_directory(dir.file());

    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    const auto aside = asideFiles(dir.path());
    switch (GetParam().outcome) {
        case Outcome::LoadedAsNew:
        case Outcome::Loaded:
            EXPECT_THAT(reports.lines, IsEmpty());
            EXPECT_THAT(aside, IsEmpty());
            EXPECT_EQ(store->getInt("coins"), GetParam().outcome == Outcome::Loaded ? 5000 : 0);
            break;
        case Outcome::MovedAside:
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                         std::regex(R"(prefs\.sqlite3\.damaged-\d{8}-\d{6})")))
                << aside[0];
            for (const auto& [suffix, bytes] : originals) {
                EXPECT_EQ(readBytes(fs::path(aside[0]) += suffix), bytes) << "prefs.sqlite3" << suffix;
            }
            if (wasFolder) {
                EXPECT_EQ(readBytes(aside[0] / "inside"), "kept");
            }
            ASSERT_EQ(reports.lines.size(), 1u);
            EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
            EXPECT_THAT(reports.lines[0], HasSubstr(aside[0].string()));
            EXPECT_THAT(store->keys(), IsEmpty());
            break;
        case Outcome::LeftAlone:
            FAIL() << "covered by UnreadableFileIsLeftAlone";
    }
    EXPECT_EQ(store->saveProblem(), std::nullopt);

    // A working store in the same place.
    EXPECT_EQ(store->file(), dir.file());
    EXPECT_TRUE(store->setInt("laps", 3));
    store.reset();
    reports.lines.clear();
    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(reopened->getInt("laps"), 3);
    EXPECT_THAT(reports.lines, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kCases), nameOf);

// A permission slip is not damage: the file stays, and nothing is written
// over values that could not be read.
TEST(DamagedFileUnreadable, IsLeftAloneAndReported) {
    TempDir dir;
    writeHealthyStore(dir.path());
    const std::string before = readBytes(dir.file());
    fs::permissions(dir.file(), fs::perms::none);

    const int failed = asUnprivileged(dir.path(), fs::perms::all, [&] {
        Reports reports;
        auto store = PreferenceStore::open(dir.path(), reports.sink());
        int bad = 0;
        if (reports.lines.size() != 1 ||
            reports.lines[0].find("Cannot read preferences file") == std::string::npos) {
            bad |= 1;
        }
        if (!asideFiles(dir.path()).empty()) bad |= 2;
        if (store->getInt("coins") != 0 || store->setInt("coins", 7) || store->getInt("coins") != 7) {
            bad |= 4;
        }
        if (store->saveProblem() != "Progress cannot be saved: the save file cannot be read") bad |= 8;
        return bad;
    });
    EXPECT_EQ(failed, 0) << "1 report, 2 moved aside, 4 values, 8 the player's line";

    fs::permissions(dir.file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(dir.file()), before);
    EXPECT_THAT(asideFiles(dir.path()), IsEmpty());
}

// A folder the player may not write to: the values are all there to play
// with, nothing in the folder changes, and the player is told.
TEST(DamagedFileUnreadable, ReadOnlyFolderIsLoadedAndLeftAlone) {
    TempDir dir;
    writeHealthyStore(dir.path());
    PreferenceStore::open(dir.path());  // leaves the lock file behind, as a game would
    const std::string before = readBytes(dir.file());
    fs::permissions(dir.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const int failed = asUnprivileged(dir.path(), readOnly, [&] {
        Reports reports;
        auto store = PreferenceStore::open(dir.path(), reports.sink());
        int bad = 0;
        if (reports.lines.size() != 1 ||
            reports.lines[0].find("its values are loaded") == std::string::npos) {
            bad |= 1;
        }
        if (store->getInt("coins") != 5000 || store->getString("track.3") != std::string(100, 'r')) {
            bad |= 2;
        }
        if (store->setInt("coins", 5001) || store->getInt("coins") != 5001) bad |= 4;
        if (store->saveProblem() != "Progress cannot be saved: the save folder is read-only") bad |= 8;
        return bad;
    });
    EXPECT_EQ(failed, 0) << "1 report, 2 values loaded, 4 in effect, 8 the player's line";
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(dir.file()), before);
    EXPECT_THAT(asideFiles(dir.path()), IsEmpty());
}

}  // namespace
}  // namespace dl::test
