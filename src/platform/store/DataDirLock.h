#pragma once
// One game per data folder. The lock is the system's lock on the folder
// itself (os::lockFolder), which deleting a file in it cannot undo, and on
// `instance.lock` in it (os::lockFile), the one older builds take; both are
// held as long as anyone in this process holds the handle, and the kernel
// drops them when the process ends, however it ends. Within one process
// every caller for the same folder shares the one lock, so a tool and its
// game, or a test's stores opened one after another, never refuse each other.

#include <filesystem>
#include <memory>
#include <string>

namespace dl {

class DataDirLock {
public:
    // Takes the lock on `dataDir` (which must exist), or shares this
    // process's. Null when another process holds it or the lock file cannot
    // be made; `why` then says which, in words for a person, and `inUse`
    // whether it was another process.
    static std::shared_ptr<DataDirLock> acquire(const std::filesystem::path& dataDir,
                                                std::string& why, bool* inUse = nullptr);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "instance.lock";

private:
    DataDirLock(std::filesystem::path key, int folderFd, int fd) : key_(std::move(key)), folderFd_(folderFd), fd_(fd) {}
    std::filesystem::path key_;
    int folderFd_;  // -1 where the folder cannot be locked: the file's lock alone
    int fd_;
};

}  // namespace dl
