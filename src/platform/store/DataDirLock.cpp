#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>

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
std::string holderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    std::string_view text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return fmt::format(" (process {})", text);
}

void recordHolder(int fd) {
    const std::string pid = fmt::format("{}\n", getpid());
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The id is a courtesy for the refusal message; the lock holds without it.
    }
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
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Another user's lock file locks as well read-only.
        if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            why = fmt::format("cannot make the lock file {} ({})", file, std::strerror(errno));
            return nullptr;
        }
        int rc;
        do {
            rc = flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            if (inUse) *inUse = error == EWOULDBLOCK;
            why = error == EWOULDBLOCK
                      ? fmt::format("another copy of the game{} is using the data folder {}",
                                    holderOf(fd), dataDir)
                      : fmt::format("cannot lock {} ({})", file, std::strerror(error));
            ::close(fd);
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
    ::close(fd_);  // closing the only descriptor releases the flock
}

}  // namespace dl
