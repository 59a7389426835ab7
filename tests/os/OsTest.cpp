// The operating system's own calls: the lock file and the folder lock one
// process holds at a time, and worker processes whose output the parent gathers.

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/Os.h"
#include "store/StoreTestKit.h"

namespace dl {
namespace {

using test::TempDir;

// The lock belongs to the open file, so a second open in this same process
// is refused as another process's would be.
TEST(Os, ALockFileIsHeldByOneOpenerAtATime) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "instance.lock";
    const os::LockAttempt first = os::lockFile(file);
    ASSERT_EQ(first.state, os::LockState::Held);
    // Written through the handle that holds the lock, so the contents can change without the lock
    // being given up.
    ASSERT_TRUE(os::replaceContents(first.handle, "1234\n"));
    ASSERT_TRUE(os::replaceContents(first.handle, "42\n"));  // the whole contents, not appended

    // A refused attempt still returns an open handle. It serves to read what the holder wrote, and
    // it has to be closed like the other.
    const os::LockAttempt second = os::lockFile(file);
    ASSERT_EQ(second.state, os::LockState::HeldElsewhere);
    // The number is an upper limit: 31 returns the three characters there are, 1 cuts the text to
    // its first.
    EXPECT_EQ(os::readStart(second.handle, 31), "42\n");
    EXPECT_EQ(os::readStart(second.handle, 1), "4");
    os::closeHandle(second.handle);

    os::closeHandle(first.handle);  // closing releases it
    // The file still exists at this point, so a leftover lock file doesn't block the next opener;
    // only an open holder does.
    const os::LockAttempt third = os::lockFile(file);
    EXPECT_EQ(third.state, os::LockState::Held);
    os::closeHandle(third.handle);

    // The parent directory is missing and is not created. With a handle of -1 there is nothing to
    // close, and the error code tells why.
    const os::LockAttempt nowhere = os::lockFile(dir.path() / "missing" / "instance.lock");
    EXPECT_EQ(nowhere.state, os::LockState::CannotOpen);
    EXPECT_EQ(nowhere.error, ENOENT);
    EXPECT_EQ(nowhere.handle, -1);
    EXPECT_FALSE(os::errorText(nowhere.error).empty());
}

// The folder's lock is the folder's own: deleting the lock file in it, as
// frees a lock file's lock for the next opener, leaves it held.
TEST(Os, AFoldersLockOutlivesItsLockFile) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "instance.lock";
    const os::LockAttempt folder = os::lockFolder(dir.path());
    ASSERT_EQ(folder.state, os::LockState::Held);
    const os::LockAttempt fileLock = os::lockFile(file);
    ASSERT_EQ(fileLock.state, os::LockState::Held);
    std::filesystem::remove(file);

    const os::LockAttempt newFile = os::lockFile(file);  // a new file at the path: its lock is free
    EXPECT_EQ(newFile.state, os::LockState::Held);
    os::closeHandle(newFile.handle);
    const os::LockAttempt second = os::lockFolder(dir.path());
    EXPECT_EQ(second.state, os::LockState::HeldElsewhere);
    EXPECT_EQ(second.handle, -1);

    os::closeHandle(fileLock.handle);
    os::closeHandle(folder.handle);  // closing releases it
    const os::LockAttempt third = os::lockFolder(dir.path());
    EXPECT_EQ(third.state, os::LockState::Held);
    os::closeHandle(third.handle);

    struct Case {
        const char* what;
        std::filesystem::path path;
        int error;
    } cases[] = {{"a missing folder", dir.path() / "missing", ENOENT}, {"a file", file, ENOTDIR}};
    for (const Case& c : cases) {
        const os::LockAttempt none = os::lockFolder(c.path);
        EXPECT_EQ(none.state, os::LockState::CannotOpen) << c.what;
        EXPECT_EQ(none.error, c.error) << c.what;
        EXPECT_EQ(none.handle, -1) << c.what;
    }
}

TEST(Os, WorkersOutputIsGatheredWhicheverFinishesFirst) {
    std::vector<os::Worker> workers;
    for (int w = 0; w < 3; ++w) {
        // w is captured by value, so each worker keeps its own number. Worker 2 sends 2000 to
        // 2099, which makes lines that land in the wrong buffer visible. A failed send ends the
        // worker early.
        auto worker = os::startWorker([w](const os::WorkerSend& send) {
            for (int line = 0; line < 100; ++line)
                if (!send(std::to_string(w * 1000 + line) + "\n")) return;
        });
        ASSERT_TRUE(worker.has_value());
        workers.push_back(*worker);
    }
    std::vector<std::string> received(workers.size());
    for (;;) {
        // Rebuilt on each pass from the outputs still open. waitReadable answers with an index
        // into this shorter list, and owner turns it back into a worker: once worker 0 is done,
        // index 0 means worker 1.
        std::vector<os::Handle> open;
        std::vector<std::size_t> owner;
        for (std::size_t w = 0; w < workers.size(); ++w)
            if (workers[w].output >= 0) {
                open.push_back(workers[w].output);
                owner.push_back(w);
            }
        if (open.empty()) break;
        const int ready = os::waitReadable(open);
        ASSERT_GE(ready, 0);
        os::Worker& worker = workers[owner[static_cast<std::size_t>(ready)]];
        // A false return means this output has ended. Setting it to -1 keeps it out of the next
        // pass, and the loop ends when no output is left.
        if (!os::readSome(worker.output, received[owner[static_cast<std::size_t>(ready)]])) {
            os::closeHandle(worker.output);
            worker.output = -1;
        }
    }
    // Reaped after all the output has been read, since waiting first could hang on a worker that
    // is still blocked on writing.
    for (const os::Worker& w : workers) os::reap(w.pid);
    for (std::size_t w = 0; w < workers.size(); ++w) {
        std::string expected;
        for (int line = 0; line < 100; ++line) expected += std::to_string(static_cast<int>(w) * 1000 + line) + "\n";
        // Reads may cut a line anywhere, so the joined text is compared whole, which also checks
        // the order of the lines.
        EXPECT_EQ(received[w], expected) << "worker " << w;
    }
}

TEST(Os, ProgramsAreFoundOnThePathOrByTheirPath) {
    // A bare name is looked up on the path, while one with a slash is taken as the file itself.
    // Both kinds are also tried with a program that doesn't exist.
    EXPECT_TRUE(os::runnable("sh"));
    EXPECT_TRUE(os::runnable("/bin/sh"));
    EXPECT_FALSE(os::runnable("/nonexistent/opener"));
    EXPECT_FALSE(os::runnable("no-such-program-anywhere"));
    EXPECT_FALSE(os::launchDetached("/nonexistent/opener", "https://example.com"));
}

}  // namespace
}  // namespace dl
