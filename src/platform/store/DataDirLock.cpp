#include "platform/store/DataDirLock.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>

#include "platform/os/Os.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// The locks this process holds, by folder. Weak: the last handle's owner
// going away releases the folder.
std::mutex g_mutex;
std::map<fs::path, std::weak_ptr<DataDirLock>>& held() {
    static std::map<fs::path, std::weak_ptr<DataDirLock>> locks;
    return locks;
}

fs::path keyFor(const fs::path& dataDir) {
    std::error_code ec;
    fs::path key = fs::weakly_canonical(dataDir, ec);
    return ec ? fs::absolute(dataDir, ec) : key;
}

// The holder writes its process id into the file, so a refusal can name it.
constexpr std::size_t kHolderBytes = 31;

std::string holderIn(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return fmt::format(" (process {})", text);
}

std::string holderOf(os::Handle file) { return holderIn(os::readStart(file, kHolderBytes)); }

// Read at the file's path, which may be gone (when the folder's lock refused):
// nothing is made or locked.
std::string holderAt(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kHolderBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return holderIn(std::move(text));
}

std::string inUseBy(const std::string& holder, const fs::path& dataDir) {
    return fmt::format("another copy of the game{} is using the data folder {}", holder, dataDir);
}

void recordHolder(os::Handle file) {
    // The id is a courtesy for the refusal message; the lock holds without it.
    (void)os::replaceContents(file, fmt::format("{}\n", os::processId()));
}

}  // namespace

std::shared_ptr<DataDirLock> DataDirLock::acquire(const fs::path& dataDir, std::string& why,
                                                  bool* inUse) {
    if (inUse) *inUse = false;
    try {
        const fs::path key = keyFor(dataDir);
        std::lock_guard guard(g_mutex);
        if (auto shared = held()[key].lock()) return shared;

        const fs::path file = dataDir / kFileName;
        // The folder first: its lock holds even when the lock file has been
        // deleted under a running game. A folder that cannot be opened or
        // locked (a file system without such locks) leaves the file's lock.
        const os::LockAttempt folder = os::lockFolder(dataDir);
        if (folder.state == os::LockState::HeldElsewhere) {
            if (inUse) *inUse = true;
            why = inUseBy(holderAt(file), dataDir);
            return nullptr;
        }
        const os::Handle folderFd = folder.handle;
        const os::LockAttempt taken = os::lockFile(file);
        if (taken.state == os::LockState::CannotOpen || taken.state == os::LockState::CannotLock) {
            why = taken.state == os::LockState::CannotOpen
                      ? fmt::format("cannot make the lock file {} ({})", file, os::errorText(taken.error))
                      : fmt::format("cannot lock {} ({})", file, os::errorText(taken.error));
            os::closeHandle(folderFd);
            return nullptr;
        }
        const os::Handle fd = taken.handle;
        if (taken.state == os::LockState::HeldElsewhere) {  // an older build, which locks the file alone
            if (inUse) *inUse = true;
            why = inUseBy(holderOf(fd), dataDir);
            os::closeHandle(fd);
            os::closeHandle(folderFd);
            return nullptr;
        }
        recordHolder(fd);
        std::shared_ptr<DataDirLock> lock(new DataDirLock(key, folderFd, fd));
        held()[key] = lock;
        return lock;
    } catch (...) {  // out of memory
        why = "out of memory while locking the data folder";
        return nullptr;
    }
}

DataDirLock::~DataDirLock() {
    std::lock_guard guard(g_mutex);
    auto it = held().find(key_);
    if (it != held().end() && it->second.expired()) held().erase(it);
    os::closeHandle(fd_);  // closing the only handles releases the locks
    os::closeHandle(folderFd_);
}

}  // namespace dl
