#include "platform/store/DataDirLock.h"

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
std::string holderOf(os::Handle file) {
    std::string text = os::readStart(file, 31);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return fmt::format(" (process {})", text);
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
        const os::LockAttempt taken = os::lockFile(file);
        if (taken.state == os::LockState::CannotOpen) {
            why = fmt::format("cannot make the lock file {} ({})", file, os::errorText(taken.error));
            return nullptr;
        }
        if (taken.state == os::LockState::CannotLock) {
            why = fmt::format("cannot lock {} ({})", file, os::errorText(taken.error));
            return nullptr;
        }
        const os::Handle fd = taken.handle;
        if (taken.state == os::LockState::HeldElsewhere) {
            if (inUse) *inUse = true;
            why = fmt::format("another copy of the game{} is using the data folder {}", holderOf(fd), dataDir);
            os::closeHandle(fd);
            return nullptr;
        }
        recordHolder(fd);
        std::shared_ptr<DataDirLock> lock(new DataDirLock(key, fd));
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
    os::closeHandle(fd_);  // closing the only handle releases the lock
}

}  // namespace dl
