/*
 * Wraps the system's calls for processes, locks, files and pipes so that failure reaches the
 * caller as a value. A lock attempt hands over an open descriptor, which the caller reads or
 * rewrites through and gives up with closeHandle. For a worker, startWorker forks and returns the
 * pipe's read end, waitReadable picks a pipe with news, and readSome is called until it answers
 * false. The caller then closes that end and calls reap.
 */
#include "platform/os/Os.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace dl::os {

long processId() { return static_cast<long>(getpid()); }

const char* journalModePragma() {
#if defined(__EMSCRIPTEN__)
    // Asked once, on the first call, and kept: a page has no process.versions.node and so takes
    // the rollback journal.
    static const bool onDisk = EM_ASM_INT({ return typeof process === 'object' && !!process.versions && !!process.versions.node; }) != 0;
    if (!onDisk) return "PRAGMA journal_mode=DELETE";
#endif
    return "PRAGMA journal_mode=WAL";
}

std::filesystem::path homeDir() {
    // An empty $HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with `found` null, so both are checked. The strings lie in
    // `buffer`, and the returned path copies them before it goes.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

std::string errorText(int error) { return std::strerror(error); }

namespace {

// Locks the open `fd` without waiting; `fd` is closed unless it is held, or
// held elsewhere and `keepRefused`.
LockAttempt lockOpen(int fd, bool keepRefused) {
    LockAttempt a;
    if (fd < 0) {
        // This errno is still the one from the caller's open, so no other call may come between
        // the two. The state is already CannotOpen by default.
        a.error = errno;
        return a;
    }
    int rc;
    do {
        // The lock belongs to this one opening of the file, so a second attempt within the same
        // process is refused too.
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        a.state = LockState::Held;
        a.handle = fd;
    } else if (errno == EWOULDBLOCK) {
        a.state = LockState::HeldElsewhere;
        if (keepRefused) a.handle = fd;
        else ::close(fd);
    } else {
        a.state = LockState::CannotLock;
        // Kept before close, which may set errno itself.
        a.error = errno;
        ::close(fd);
    }
    return a;
}

}  // namespace

LockAttempt lockFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access, so a read-only descriptor can hold the lock, but
    // replaceContents then fails on it.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    return lockOpen(fd, true);
}

LockAttempt lockFolder(const std::filesystem::path& dir) {
    return lockOpen(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), false);
}

std::string readStart(Handle handle, std::size_t max) {
    std::string text(max, '\0');
    // Reads at offset 0 without moving the file position. A failed read gives the same empty text
    // as an empty file.
    const ssize_t n = pread(handle, text.data(), max, 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

bool replaceContents(Handle handle, std::string_view text) {
    // Emptied first, or a shorter text would leave the old tail: "67" written over "12345" would
    // read "67345". A partial write counts as failure.
    return ftruncate(handle, 0) == 0 &&
           pwrite(handle, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

void closeHandle(Handle handle) {
    if (handle >= 0) ::close(handle);
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // One write may take only part: if 4 of 10 bytes go, the next round sends the other 6.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Flushes a folder's entries; a folder that cannot be opened to flush (some
// file systems) is left as it is.
void syncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileDurably(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
    // Beside the target, so that both are on one file system and the rename can replace the file
    // in one step.
    const std::filesystem::path part = file.string() + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = part.string() + ": " + errorText(errno);
        return false;
    }
    // Flushed before the rename; otherwise the new name could reach the disk ahead of its data.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    std::error_code ec;
    if (!written) {
        why = part.string() + ": " + errorText(error);
        std::filesystem::remove(part, ec);
        return false;
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        why = file.string() + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    syncFolder(file.parent_path());
    return true;
}

namespace {

// Closes every descriptor from 3 up in a child about to start a program.
void closeInherited() {
#if (defined(__ANDROID__) && __ANDROID_API__ < 34) || defined(__EMSCRIPTEN__)
    // Android's C library has close_range from API level 34 on; the
    // browser's has none (and starts no programs anyway).
    for (long fd = 3, last = sysconf(_SC_OPEN_MAX); fd < last; ++fd) close(static_cast<int>(fd));
#else
    // Also covers descriptors opened without O_CLOEXEC, such as the pipe ends from startWorker.
    close_range(3, ~0U, 0);
#endif
}

}  // namespace

bool runnable(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        // The last entry has no colon, so the end of the text stands in for it. "/bin::/opt" tries
        // /bin, then the current folder for the empty entry, then /opt.
        const std::size_t colon = std::min(dirs.find(':'), dirs.size());
        const std::string dir(dirs.substr(0, colon).empty() ? "." : dirs.substr(0, colon));
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
    }
    return false;
}

std::filesystem::path ownProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::string replaceProcess(const std::filesystem::path& program, char* const argv[]) {
#if defined(__EMSCRIPTEN__)
    (void)program, (void)argv;
    return "a page cannot start programs";
#else
    // Handles from lockFile and lockFolder are close-on-exec, so this process's locks do not carry
    // over into the new program.
    execv(program.c_str(), argv);
    return errorText(errno);
#endif
}

// A child starts the program as a grandchild and leaves at once, so the
// program belongs to init and this process never waits on it or reaps it.
// Everything the children use is made before the fork, as the caller may
// have other threads.
bool launchDetached(const std::string& program, const std::string& argument) {
    // Checked before forking, because a failed exec in the grandchild is reported to nobody.
    if (!runnable(program)) return false;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // stdout may be the driver's channel; the program gets nothing of ours.
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
            }
            // Comes after the dup2 calls, as it closes `devnull` too when that is 3 or higher.
            closeInherited();
            execvp(argv[0], argv);
            // _exit skips the exit handlers and buffered output copied from the parent.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // Success means the second fork worked, not that the program ran well.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<Worker> startWorker(const std::function<void(const WorkerSend&)>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    std::fflush(nullptr);  // what is buffered would be written twice
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int out = fds[1];
        try {
            work([out](std::string_view text) { return write(out, text.data(), text.size()) >= 0; });
        } catch (...) {  // the child must never go on into the parent's code
        }
        close(out);
        _exit(0);
    }
    // The parent's copy of the write end must go, or the pipe would still have a writer and
    // readSome would never see its end.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    return Worker{static_cast<long>(pid), fds[0]};
}

int waitReadable(const std::vector<Handle>& handles) {
    std::vector<pollfd> polls;
    for (Handle h : handles) polls.push_back({h, POLLIN, 0});
    while (poll(polls.data(), polls.size(), -1) < 0)
        if (errno != EINTR) return -1;
    // When several are ready the lowest index wins. Any event counts, so a pipe whose writer has
    // gone is returned as well and readSome can find its end.
    for (std::size_t i = 0; i < polls.size(); ++i)
        if (polls[i].revents != 0) return static_cast<int>(i);
    return -1;
}

bool readSome(Handle handle, std::string& into) {
    char chunk[4096];
    const ssize_t n = read(handle, chunk, sizeof chunk);
    if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
    // A read of 0 bytes is the end of the pipe. An interrupted read adds nothing but still answers
    // true, so the caller tries again.
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

void reap(long pid) {
    // The exit status is dropped. Until this is called, a finished worker stays in the process
    // table.
    while (waitpid(static_cast<pid_t>(pid), nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace dl::os
