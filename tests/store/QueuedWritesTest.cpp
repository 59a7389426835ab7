// The store's write queue: values read back at once, reach the file when the
// writer commits them (its thread, or the game's between frames), a burst
// is one transaction with each key at its last value, the game's thread
// never waits for a disk that hangs, and a small disk keeps saving.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../Fixture.h"
#include "FaultyVfs.h"
#include "StoreTestKit.h"
#include "platform/store/StoreFile.h"

namespace dl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;

// A commit of one page appends one frame of a page and its header.
constexpr std::uintmax_t kFrameBytes = 4096 + 24;

std::uintmax_t logBytes(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(file) += "-wal", ec);
    return ec ? 0 : size;
}

// The value of `key` in the database file alone, without its log: what a
// checkpoint has copied there.
std::optional<std::string> inDatabaseFile(const fs::path& file, const std::string& key) {
    return valueIn(store::asItStandsUri(file), SQLITE_OPEN_URI, key);
}

// From the log's shared index (SQLite's documented WAL-index layout): the
// frames in the log, and how many of them a checkpoint has finished copying.
struct LogIndex {
    std::uint32_t frames = 0;
    std::uint32_t copied = 0;
};
LogIndex logIndex(const fs::path& file) {
    const std::string bytes = readBytes(fs::path(file) += "-shm");
    constexpr std::size_t kMaxFrame = 16;  // in the first copy of the header
    constexpr std::size_t kBackfill = 96;  // after both copies of the header
    LogIndex out;
    if (bytes.size() < kBackfill + 4) return out;
    std::memcpy(&out.frames, bytes.data() + kMaxFrame, 4);
    std::memcpy(&out.copied, bytes.data() + kBackfill, 4);
    return out;
}

const char* writerName(StoreWriter w) { return w == StoreWriter::Thread ? "Thread" : "BetweenFrames"; }

class EitherWriter : public ::testing::TestWithParam<StoreWriter> {};

std::string nameOf(const ::testing::TestParamInfo<StoreWriter>& info) { return writerName(info.param); }

TEST_P(EitherWriter, ValuesReadBackAtOnceAndReachTheFileAtTheFlush) {
    TempDir dir;
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink(), GetParam());
    for (int i = 1; i <= 100; ++i) {
        store->setInt("coins", i * 10);
        ASSERT_EQ(store->getInt("coins"), i * 10);  // never the disk's older value
    }
    store->setFloat("volume", 0.75f);
    store->setString("driver", "Rook");
    store->setString("driver", "Vale");
    EXPECT_EQ(store->getFloat("volume"), 0.75f);
    EXPECT_EQ(store->getString("driver"), "Vale");

    ASSERT_TRUE(store->flush());
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("1000")));
    EXPECT_THAT(onDisk(dir.file(), "driver"), Optional(std::string("Vale")));
    EXPECT_THAT(onDisk(dir.file(), "volume"), Optional(std::string("0.75")));
    store.reset();
    auto reopened = PreferenceStore::open(dir.path(), reports.sink(), GetParam());
    EXPECT_EQ(reopened->getInt("coins"), 1000);
    EXPECT_EQ(reopened->getString("driver"), "Vale");
    EXPECT_THAT(reports.lines, IsEmpty());
}

// The case that filled a 300 kB disk: 80 saves of three keys each. The log
// grew by a frame per commit until the disk was full for good after about
// 50; emptying it when space runs out lets every one of them land.
TEST_P(EitherWriter, ASmallDiskKeepsSavingByEmptyingTheLog) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink(), GetParam());
    constexpr std::uintmax_t kDisk = 300 * 1000;
    folder.limitSpace(kDisk);
    for (int save = 1; save <= 80; ++save) {
        for (const char* key : {"coins", "laps", "level"}) store->setInt(key, save);
        ASSERT_TRUE(store->flush()) << "save " << save << ": " << store->saveProblem().value_or("");
    }
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_EQ(store->saveProblem(), std::nullopt);
    EXPECT_LE(logBytes(dir.file()), kDisk);
    EXPECT_THAT(onDisk(dir.file(), "level"), Optional(std::string("80")));
    folder.clear();
    store.reset();
    EXPECT_EQ(PreferenceStore::open(dir.path(), {}, GetParam())->getInt("coins"), 80);
}

// A value larger than the disk cannot be saved however empty the log: it is
// said once, with the file and what to do, and the rest stays in effect.
TEST_P(EitherWriter, AValueLargerThanTheDiskIsReportedOnce) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink(), GetParam());
    store->setInt("coins", 1);
    ASSERT_TRUE(store->flush());
    folder.limitSpace(300 * 1000);
    store->setString("ghost", std::string(400 * 1000, 'g'));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->saveProblem(), "Progress cannot be saved: the disk is full");
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_THAT(reports.lines[0], HasSubstr(dir.file().string()));
    EXPECT_THAT(reports.lines[0], HasSubstr("Free some space"));
    EXPECT_EQ(store->getString("ghost").size(), 400u * 1000u);
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("1")));
}

INSTANTIATE_TEST_SUITE_P(Store, EitherWriter, ::testing::Values(StoreWriter::Thread, StoreWriter::BetweenFrames),
                         nameOf);

// --- Without a writer thread (the browser build's way) ---------------------

TEST(BetweenFrames, TheQueueReachesTheFileOnlyAtTheNextPump) {
    TempDir dir;
    auto store = PreferenceStore::open(dir.path(), {}, StoreWriter::BetweenFrames);
    store->setInt("coins", 5);
    EXPECT_EQ(onDisk(dir.file(), "coins"), std::nullopt);
    EXPECT_EQ(store->getInt("coins"), 5);
    store->pump();
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("5")));
}

// A frame's writes commit together: one transaction with each key at its
// last value adds a few frames to the log, not one per write.
TEST(BetweenFrames, ABurstIsOneTransactionWithEachKeyAtItsLastValue) {
    struct Burst {
        const char* name;
        int keys;
        int writesPerKey;
    };
    for (const Burst burst :
         {Burst{"many keys once", 200, 1}, Burst{"one key many times", 1, 1000}, Burst{"some keys often", 20, 50}}) {
        SCOPED_TRACE(burst.name);
        TempDir dir;
        auto store = PreferenceStore::open(dir.path(), {}, StoreWriter::BetweenFrames);
        store->setInt("first", 1);
        store->pump();
        const std::uintmax_t before = logBytes(dir.file());
        for (int round = 0; round < burst.writesPerKey; ++round) {
            for (int k = 0; k < burst.keys; ++k) store->setInt("key." + std::to_string(k), round);
        }
        store->pump();
        EXPECT_LE(logBytes(dir.file()) - before, 4 * kFrameBytes);
        const std::string last = std::to_string(burst.writesPerKey - 1);
        EXPECT_THAT(onDisk(dir.file(), "key.0"), Optional(last));
        EXPECT_THAT(onDisk(dir.file(), "key." + std::to_string(burst.keys - 1)), Optional(last));
    }
}

// Tries again without a new write (a flush, the next frame) are not failed
// writes: the count the player's log gets is of writes, however often the
// writer came round.
TEST(BetweenFrames, RetriesWithoutANewWriteCountNoFailedWrite) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink(), StoreWriter::BetweenFrames);
    folder.inject(VfsFault::DiskFull);
    store->setInt("coins", 1);
    store->pump();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(store->flush());
    ASSERT_EQ(reports.lines.size(), 1u);
    store->setInt("coins", 2);
    EXPECT_FALSE(store->flush());
    ASSERT_EQ(reports.lines.size(), 2u);
    EXPECT_THAT(reports.lines[1], HasSubstr("2 writes failed, 1 change waiting"));

    folder.clear();
    store->setInt("laps", 3);
    EXPECT_TRUE(store->flush());
    ASSERT_EQ(reports.lines.size(), 3u);
    EXPECT_THAT(reports.lines[2], HasSubstr("again; 2 writes had failed"));
}

// The engine's frame is where the queue drains; a scene change waits for it.
TEST(BetweenFrames, TheEnginesFrameAndASceneChangeCommitTheQueue) {
    TempDir dir;
    Bench bench;
    bench.engine = std::make_unique<Engine>(PreferenceStore::open(dir.path(), {}, StoreWriter::BetweenFrames));
    bench.load("Plain", [](Scene&) {});
    bench.prefs().setInt("coins", 7);
    EXPECT_EQ(onDisk(dir.file(), "coins"), std::nullopt);
    bench.frames(1);
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("7")));

    bench.prefs().setInt("coins", 8);
    bench.engine->loadSceneNow("Plain");
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("8")));
}

// --- With the writer thread --------------------------------------------------

// Writes while the disk hangs: each returns, reads back, and reaches the file
// once the disk answers again. Were a write to wait for the disk, the writes
// would never return (the minute only guards against a hung test).
TEST(WriterThread, TheGameNeverWaitsForADiskThatHangs) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    auto store = PreferenceStore::open(dir.path(), {}, StoreWriter::Thread);
    store->setInt("coins", 1);
    ASSERT_TRUE(store->flush());

    folder.inject(VfsFault::Stall);
    auto writes = std::async(std::launch::async, [&] {
        for (int i = 2; i <= 50; ++i) {
            store->setInt("coins", i);
            store->setString("driver", "Rook " + std::to_string(i));
            // The writer may be stuck inside a commit by now.
            std::this_thread::yield();
        }
        return store->getInt("coins");
    });
    const bool returned = writes.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (returned) {
        EXPECT_EQ(writes.get(), 50);
    }
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("1")));
    folder.clear();  // the disk answers: the writer finishes
    ASSERT_TRUE(returned) << "a write waited for the disk";
    EXPECT_TRUE(store->flush());
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("50")));
    EXPECT_THAT(onDisk(dir.file(), "driver"), Optional(std::string("Rook 50")));
}

// A few commits, far below the log's threshold, then a pause: the thread
// copies them into the database, and the next commits start the log over
// instead of growing it (on a small disk the threshold is never reached).
TEST(WriterThread, APauseCopiesTheLogSoItStartsOver) {
    TempDir dir;
    auto store = PreferenceStore::open(dir.path(), {}, StoreWriter::Thread);
    const auto commits = [&](int from) {
        for (int i = from; i < from + 50; ++i) {
            store->setInt("coins", i);
            ASSERT_TRUE(store->flush());  // one commit each
        }
    };
    commits(0);
    const std::uintmax_t grown = logBytes(dir.file());
    ASSERT_GE(grown, 40 * kFrameBytes);
    // Waits for the thread; the deadline only ends a test that would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (logIndex(dir.file()).copied < 50 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(logIndex(dir.file()).frames, 50u);
    ASSERT_EQ(logIndex(dir.file()).copied, 50u);
    EXPECT_EQ(inDatabaseFile(dir.file(), "coins"), "49");
    commits(50);
    EXPECT_LE(logBytes(dir.file()), grown);
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::string("99")));
}

// The writer finds the failure; the report reaches the sink on the thread
// that uses the store, never on the writer's own.
TEST(WriterThread, ReportsReachTheGamesThread) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    std::vector<std::thread::id> heardOn;
    auto store = PreferenceStore::open(
        dir.path(), [&](const std::string&) { heardOn.push_back(std::this_thread::get_id()); }, StoreWriter::Thread);
    folder.inject(VfsFault::DiskFull);
    store->setInt("coins", 3);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->saveProblem(), "Progress cannot be saved: the disk is full");
    EXPECT_FALSE(store->setInt("coins", 4));  // known now, without a wait
    ASSERT_EQ(heardOn.size(), 1u);
    EXPECT_EQ(heardOn[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace dl::test
