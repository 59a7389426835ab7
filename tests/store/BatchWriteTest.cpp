// Writes made as one batch: they read back at once, and the file holds all
// of them or none of them, whenever it is looked at or the game is killed.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FaultyVfs.h"
#include "StoreTestKit.h"

namespace dl::test {
namespace {

using ::testing::Optional;

// A purchase in miniature: the balance falls as the count rises, so every
// batch keeps their sum, and a file holding the two from different batches
// shows a batch split in two. (Written as two single writes, the kill test
// below finds such a file at nearly every delay.)
constexpr std::int32_t kSum = 1'000'000;
PrefBatch purchase(std::int32_t n) {
    PrefBatch b;
    b.setInt("coins", kSum - n).setInt("quad2", n);
    return b;
}

TEST(BatchWrite, ReadsBackAtOnceWithTheLastValueOfEachKey) {
    for (const bool inFile : {false, true}) {
        SCOPED_TRACE(inFile ? "file" : "in memory");
        TempDir dir;
        auto store = inFile ? PreferenceStore::open(dir.path()) : PreferenceStore::inMemory();
        store->setString("player", "old");
        PrefBatch b;
        b.setInt("coins", 5).setFloat("time", 1.5f).setString("name", "Vale").setInt("coins", 7).setInt("player", 2);
        ASSERT_TRUE(b.whole());
        EXPECT_TRUE(store->write(b));
        EXPECT_EQ(store->getInt("coins"), 7);
        EXPECT_EQ(store->getFloat("time"), 1.5f);
        EXPECT_EQ(store->getString("name"), "Vale");
        EXPECT_EQ(store->getInt("player"), 2);  // the type changed with the value
        EXPECT_EQ(store->getString("player"), "");
        EXPECT_TRUE(store->write(PrefBatch{}));
        ASSERT_TRUE(store->flush());
        if (inFile) {
            store.reset();
            auto reopened = PreferenceStore::open(dir.path());
            EXPECT_EQ(reopened->getInt("coins"), 7);
            EXPECT_EQ(reopened->getString("name"), "Vale");
            EXPECT_EQ(reopened->typeOf("player"), PrefType::Int);
        }
    }
}

// Killed at any moment while buying, the game starts again with every
// purchase either made or not made at all.
TEST(BatchWrite, IsNeverHalfInTheFileAfterTheGameIsKilled) {
    for (const int afterMs : {0, 1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(afterMs);
        TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // No store is open in this process across the fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto store = PreferenceStore::open(dir.path(), [](const std::string&) {});
            store->write(purchase(1));
            const char status = store->flush() ? 'W' : 'E';
            if (write(fds[1], &status, 1) != 1) _exit(1);
            for (std::int32_t n = 2;; n = n % 100'000 + 2) store->write(purchase(n));
        }
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char status = 0;
        // The minute is a guard against a hung child, not a speed limit.
        const bool heard = poll(&ready, 1, 60'000) == 1 && read(fds[0], &status, 1) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(fds[0]);
        ASSERT_TRUE(heard);
        ASSERT_EQ(status, 'W');

        auto store = PreferenceStore::open(dir.path());
        const std::int32_t n = store->getInt("quad2");
        EXPECT_GE(n, 1);
        EXPECT_EQ(store->getInt("coins"), kSum - n);
    }
}

// A batch that cannot be saved stays in effect and waits whole: once the
// fault goes, both of its values reach the file together.
TEST(BatchWrite, ThatFailsIsKeptWholeAndSavedOnceSavingWorks) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Reports reports;
    auto store = PreferenceStore::open(dir.path(), reports.sink(), StoreWriter::BetweenFrames);
    store->write(purchase(1));
    store->pump();
    folder.inject(VfsFault::CommitError);
    store->write(purchase(2));
    store->setInt("quad2", 9);  // written again alone meanwhile: its newer value wins
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getInt("coins"), kSum - 2);
    EXPECT_THAT(onDisk(dir.file(), "quad2"), Optional(std::string("1")));
    folder.clear();
    EXPECT_TRUE(store->flush());
    EXPECT_THAT(onDisk(dir.file(), "coins"), Optional(std::to_string(kSum - 2)));
    EXPECT_THAT(onDisk(dir.file(), "quad2"), Optional(std::string("9")));
}

}  // namespace
}  // namespace dl::test
