// The preference store against its promises: values keep their type, survive
// a reopen and a SIGKILL, damaged files are kept aside and replaced, failing
// writes are reported once and lose nothing for the running game.

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/PreferenceStore.h"
#include "StoreTestKit.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace dl::test;

// --- Values and types: the same rules with and without a file ------------

enum class Backend { Memory, File };

void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Memory ? "InMemory" : "OnDisk"); }

class PreferenceValues : public ::testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<PreferenceStore> makeStore() {
        return GetParam() == Backend::Memory ? PreferenceStore::inMemory()
                                             : PreferenceStore::open(dir_.path(), reports_.sink());
    }
    TempDir dir_;
    Reports reports_;
};

TEST_P(PreferenceValues, KeyReadsOnlyAsTheTypeItWasWrittenWith) {
    auto store = makeStore();
    store->setInt("laps", 5);
    store->setFloat("volume", 0.75f);
    store->setString("driver", "Rook");

    struct Row {
        const char* key;
        std::optional<PrefType> type;
        std::int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Row rows[] = {
        {"laps", PrefType::Int, 5, 0.0f, ""},
        {"volume", PrefType::Float, 0, 0.75f, ""},
        {"driver", PrefType::String, 0, 0.0f, "Rook"},
        {"never.written", std::nullopt, 0, 0.0f, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store->typeOf(row.key), row.type);
        EXPECT_EQ(store->getInt(row.key), row.asInt);
        EXPECT_EQ(store->getFloat(row.key), row.asFloat);
        EXPECT_EQ(store->getString(row.key), row.asString);
    }
    EXPECT_THAT(store->keys(), ElementsAre("driver", "laps", "volume"));
    EXPECT_EQ(store->file(), GetParam() == Backend::File ? dir_.file() : fs::path{});
    EXPECT_THAT(reports_.lines, IsEmpty());
}

TEST_P(PreferenceValues, WritingAnotherTypeReplacesTheValue) {
    auto store = makeStore();
    store->setInt("camera", 2);
    store->setString("camera", "chase");
    EXPECT_EQ(store->typeOf("camera"), PrefType::String);
    EXPECT_EQ(store->getInt("camera"), 0);
    EXPECT_EQ(store->getString("camera"), "chase");

    store->setFloat("camera", 1.5f);
    EXPECT_EQ(store->getString("camera"), "");
    EXPECT_EQ(store->getFloat("camera"), 1.5f);
    EXPECT_THAT(store->keys(), ElementsAre("camera"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceValues,
                         ::testing::Values(Backend::Memory, Backend::File), ::testing::PrintToStringParamName());

// --- Durability -------------------------------------------------------------

using Stored = std::variant<std::int32_t, float, std::string>;

void put(PreferenceStore& store, const std::string& key, const Stored& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

void expectStored(const PreferenceStore& store, const std::string& key, const Stored& value) {
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_EQ(store.typeOf(key), static_cast<PrefType>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        EXPECT_EQ(store.getInt(key), *i);
    }
    // Bit for bit: -0.0 must not come back as 0.0, nor NaN as anything else.
    if (const auto* f = std::get_if<float>(&value)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(key)), std::bit_cast<std::uint32_t>(*f));
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        EXPECT_EQ(store.getString(key), *s);
    }
}

TEST(PreferenceStoreFile, ValuesSurviveReopening) {
    const std::pair<std::string, Stored> values[] = {
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"int.zero", 0},
        {"float.tenth", 0.1f},
        {"float.negative_zero", -0.0f},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.smallest", std::numeric_limits<float>::denorm_min()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.utf8", std::string("Piste d'\xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\x81")},
        {"string.with_nul", std::string("a\0b", 3)},
        {"string.long", std::string(100'000, 'x')},
        {"", std::string("empty key")},
        {"retyped", std::string("now a string")},
    };
    TempDir dir;
    Reports reports;
    {
        auto store = PreferenceStore::open(dir.path(), reports.sink());
        store->setInt("retyped", 9);
        for (const auto& [key, value] : values) put(*store, key, value);
    }
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    for (const auto& [key, value] : values) expectStored(*store, key, value);

    std::vector<std::string> keys;
    for (const auto& entry : values) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store->keys(), keys);
    EXPECT_THAT(reports.lines, IsEmpty());
}

TEST(PreferenceStoreFile, ValueWrittenJustBeforeSigkillSurvives) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);

    // No store is open in this process across the fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        bool reported = false;
        auto store = PreferenceStore::open(dir.path(), [&](const std::string&) { reported = true; });
        store->setInt("laps", 3);
        store->setFloat("volume", 0.25f);
        store->setString("driver", "Rook");
        store->setInt("laps", 7);  // the last write before the kill
        // Acknowledged: committed by the writer thread, as the driver's `pref` answers.
        const bool saved = store->flush();
        const char status = reported || !saved ? 'E' : 'W';
        if (write(pipeFds[1], &status, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(pipeFds[1]);
    pollfd ready{pipeFds[0], POLLIN, 0};
    char status = 0;
    // The minute is a guard against a hung child, not a speed limit.
    const bool heard = poll(&ready, 1, 60'000) == 1 && read(pipeFds[0], &status, 1) == 1;
    kill(child, SIGKILL);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(heard);
    ASSERT_EQ(status, 'W') << "the child's store reported a problem";
    ASSERT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGKILL);

    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(store->getInt("laps"), 7);
    EXPECT_EQ(store->getFloat("volume"), 0.25f);
    EXPECT_EQ(store->getString("driver"), "Rook");
    EXPECT_THAT(reports.lines, IsEmpty());
}

// The writer turns SQLite's own checkpoint off, so unless the background
// thread copies the log into the database, the database file stays at its
// first pages until the store closes, and the log grows for ever.
TEST(PreferenceStoreFile, LogIsCopiedIntoTheDatabaseWhileOpen) {
    TempDir dir;
    auto store = PreferenceStore::open(dir.path());
    // Each write commits at least one page, so 3,000 writes pass the log size
    // at which the thread is woken; the rows need about 700 KB of table.
    for (int i = 0; i < 3000; ++i) store->setString("ghost." + std::to_string(i), std::string(200, 'g'));

    constexpr std::uintmax_t kRowBytes = 3000 * 200;
    std::uintmax_t size = 0;
    // Waits for the thread; the deadline only ends a test that would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((size = fs::file_size(dir.file())) < kRowBytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(size, kRowBytes);
}

// During a burst the log grows past its threshold (the writer adds frames
// while each checkpoint runs); once writes pause it must shrink back rather
// than keep its largest size while the game runs.
TEST(PreferenceStoreFile, LogShrinksOnceWritesPause) {
    TempDir dir;
    auto store = PreferenceStore::open(dir.path());
    const fs::path log = fs::path(dir.file()) += "-wal";
    constexpr std::uintmax_t kBurstBytes = 16u << 20;
    constexpr std::uintmax_t kFewMiB = 4u << 20;
    std::error_code ec;
    // Each write waits for its commit, so the burst is one commit per write
    // back to back, as a runaway caller could make it.
    for (int i = 0; i < 400'000 && fs::file_size(log, ec) < kBurstBytes; ++i) {
        store->setString("ghost." + std::to_string(i % 500), std::string(200, 'g'));
        store->flush();
    }
    ASSERT_GE(fs::file_size(log, ec), kBurstBytes) << "the burst never grew the log";

    // Waits for the thread; the deadline only ends a test that would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::file_size(log, ec) > kFewMiB && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LE(fs::file_size(log, ec), kFewMiB);
    EXPECT_TRUE(store->setInt("after.pause", 1));
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(PreferenceStore::open(dir.path())->getString("ghost.499"), std::string(200, 'g'));
}

// An edited file may hold any number; integers are read as 64 bits and held
// to the range the game can use, never wrapped around.
TEST(PreferenceStoreFile, OutOfRangeNumbersLoadHeldToTheirRange) {
    TempDir dir;
    PreferenceStore::open(dir.path())->setInt("seed", 1);  // makes the table
    struct Row {
        const char* key;
        int type;
        const char* sqlValue;
        std::int32_t asInt;
        float asFloat;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    const Row rows[] = {
        {"just.past.int", 0, "2147483648", kMax, 0.f},
        {"wraps.to.seven", 0, "4294967303", kMax, 0.f},
        {"far.below", 0, "-9000000000000000000", kMin, 0.f},
        {"real.as.int", 0, "1e30", kMax, 0.f},
        {"negative.real.as.int", 0, "-1e30", kMin, 0.f},
        {"fraction.as.int", 0, "41.9", 41, 0.f},
        {"text.as.int", 0, "'12'", 12, 0.f},
        {"huge.float", 1, "1e300", 0, kFloatMax},
        {"huge.negative.float", 1, "-1e300", 0, -kFloatMax},
        {"int.as.float", 1, "3", 0, 3.f},
    };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file().c_str(), &db), SQLITE_OK);
        for (const Row& row : rows) {
            // Rows added by hand carry no checksum, so they are trusted.
            const std::string sql = "INSERT INTO prefs(key, type, value) VALUES('" + std::string(row.key) + "', " +
                                    std::to_string(row.type) + ", " + row.sqlValue + ")";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        }
        sqlite3_close(db);
    }
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store->getInt(row.key), row.asInt);
        EXPECT_EQ(store->getFloat(row.key), row.asFloat);
    }
    EXPECT_THAT(reports.lines, IsEmpty());
}

// --- Damaged files (the table of cases is DamagedFileTest.cpp) -------------

TEST(PreferenceStoreDamage, EachDamagedFileKeepsItsOwnCopy) {
    TempDir dir;
    const std::string first = randomBytes(8192, 4);
    const std::string second = randomBytes(8192, 5);
    for (const std::string& garbage : {first, second}) {
        writeBytes(dir.file(), garbage);
        PreferenceStore::open(dir.path(), [](const std::string&) {});
    }
    // Both within the same second gives the second a counter, not the first's name.
    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_THAT(contents, ::testing::UnorderedElementsAre(first, second));
}

TEST(PreferenceStoreDamage, FolderThatCannotBeMadeKeepsValuesInMemory) {
    TempDir dir;
    writeBytes(dir.path() / "blocker", "a file where a folder should go");
    const fs::path dataDir = dir.path() / "blocker" / "dustline";

    Reports reports;
    auto store = PreferenceStore::open(dataDir, reports.sink());
    EXPECT_FALSE(store->setInt("laps", 4));
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->setString("driver", "Rook"));
    EXPECT_FALSE(store->flush());

    // The cause at open, then the failed writes counted.
    ASSERT_EQ(reports.lines.size(), 3u);
    EXPECT_THAT(reports.lines[0], HasSubstr((dataDir / "prefs.sqlite3").string()));
    EXPECT_THAT(reports.lines[2], HasSubstr("2 writes failed, 2 changes waiting"));
    EXPECT_EQ(store->saveProblem(), "Progress cannot be saved: the save folder cannot be made");
    EXPECT_EQ(store->getInt("laps"), 4);
    EXPECT_EQ(store->getString("driver"), "Rook");
    EXPECT_EQ(store->file(), fs::path{});
}

// --- Failing writes ---------------------------------------------------------
// The tests run as root, where permissions do not stop writes; these faults do.

class Fault {
public:
    virtual ~Fault() = default;
};

// Another connection holds the write lock, as another copy of the game would.
class LockedByAnotherConnection : public Fault {
public:
    explicit LockedByAnotherConnection(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~LockedByAnotherConnection() override {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// No file may grow: every write to a file fails as on a full disk.
class NoRoomToWrite : public Fault {
public:
    explicit NoRoomToWrite(const fs::path&) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomToWrite() override {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

struct FaultCase {
    const char* name;
    std::function<std::unique_ptr<Fault>(const fs::path& file)> inject;
    const char* sqliteSays;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FailingWrites : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailingWrites, AreReportedWithTheirCauseAndSavedOnceItGoes) {
    TempDir dir;
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink());
    store->setInt("laps", 1);
    ASSERT_TRUE(store->flush());
    ASSERT_THAT(reports.lines, IsEmpty());
    {
        const auto fault = GetParam().inject(dir.file());
        // Each write waits for its commit here, so each failure is counted.
        store->setInt("laps", 2);
        EXPECT_FALSE(store->flush());
        store->setFloat("volume", 0.5f);
        EXPECT_FALSE(store->flush());
        EXPECT_FALSE(store->setString("driver", "Rook"));
        EXPECT_FALSE(store->flush());
        EXPECT_FALSE(store->setString("driver", "Vale"));
        EXPECT_FALSE(store->flush());

        EXPECT_EQ(reports.lines.size(), 3u);  // the cause, then counts at 2 and 4
        EXPECT_EQ(store->getInt("laps"), 2);
        EXPECT_EQ(store->getFloat("volume"), 0.5f);
        EXPECT_EQ(store->getString("driver"), "Vale");
        EXPECT_TRUE(store->saveProblem().has_value());
    }
    ASSERT_FALSE(reports.lines.empty());
    EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(reports.lines[0], HasSubstr(GetParam().sqliteSays));

    // Once the fault is gone, the next write saves every change waiting.
    store->setString("camera", "chase");
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->saveProblem(), std::nullopt);
    store.reset();
    reports.lines.clear();
    auto reopened = PreferenceStore::open(dir.path(), reports.sink());
    EXPECT_EQ(reopened->getString("camera"), "chase");
    EXPECT_EQ(reopened->getInt("laps"), 2);
    EXPECT_EQ(reopened->getString("driver"), "Vale");
    EXPECT_THAT(reports.lines, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingWrites,
    ::testing::Values(
        FaultCase{"DatabaseLocked",
                  [](const fs::path& file) -> std::unique_ptr<Fault> {
                      return std::make_unique<LockedByAnotherConnection>(file);
                  },
                  "locked"},
        FaultCase{"DiskFull",
                  [](const fs::path& file) -> std::unique_ptr<Fault> {
                      return std::make_unique<NoRoomToWrite>(file);
                  },
                  "I/O error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl
