// One game per data folder, as the lock sees it: whatever holds the folder
// in another process (a game of this build whose lock file was deleted, an
// older build that locks the file alone) refuses the next, which can then
// take the folder once it is free.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/Os.h"
#include "platform/store/DataDirLock.h"
#include "store/StoreTestKit.h"

namespace dl {
namespace {

using test::TempDir;

// Locks are per open file: one taken here by os:: directly, not through
// DataDirLock, is refused to DataDirLock as another process's would be.
struct Holder {
    const char* what;
    bool folder;      // holds the folder's lock
    bool file;        // holds instance.lock's
    bool deleteFile;  // and the lock file is deleted after
    const char* says;
};

TEST(DataDirLock, AFolderHeldElsewhereIsRefusedEvenWithItsLockFileGone) {
    const Holder holders[] = {
        {"this build, its lock file deleted", true, true, true, "another copy of the game is using"},
        {"this build, its lock file intact", true, true, false, "another copy of the game (process "},
        {"an older build, the file alone", false, true, false, "another copy of the game (process "},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        TempDir dir;
        const auto file = dir.path() / DataDirLock::kFileName;
        const os::LockAttempt folder = h.folder ? os::lockFolder(dir.path()) : os::LockAttempt{};
        const os::LockAttempt fileLock = h.file ? os::lockFile(file) : os::LockAttempt{};
        if (h.file) {
            ASSERT_TRUE(os::replaceContents(fileLock.handle, "4321\n"));
        }
        if (h.deleteFile) std::filesystem::remove(file);

        std::string why;
        bool inUse = false;
        EXPECT_FALSE(DataDirLock::acquire(dir.path(), why, &inUse));
        EXPECT_TRUE(inUse);
        EXPECT_NE(why.find(h.says), std::string::npos) << why;
        EXPECT_NE(why.find(dir.path().string()), std::string::npos) << why;
        EXPECT_EQ(std::filesystem::exists(file), !h.deleteFile);  // a refusal makes no file

        os::closeHandle(fileLock.handle);
        os::closeHandle(folder.handle);
        const auto lock = DataDirLock::acquire(dir.path(), why, &inUse);
        EXPECT_TRUE(lock) << why;
        EXPECT_FALSE(inUse);
        // Held now: the folder is refused to the next opener, file or no file.
        std::filesystem::remove(file);
        const os::LockAttempt next = os::lockFolder(dir.path());
        EXPECT_EQ(next.state, os::LockState::HeldElsewhere);
    }
}

}  // namespace
}  // namespace dl
