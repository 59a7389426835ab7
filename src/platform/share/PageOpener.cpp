#include "platform/share/PageOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/share/WebAddress.h"

namespace dl {
namespace {

// A refused address goes into the log as one readable line.
std::string shown(std::string_view address) {
    std::string out(address.substr(0, 200));
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return address.size() > 200 ? out + "..." : out;
}

// Whether `program` names something execvp can run, so that a desktop
// without an opener gets a true log line rather than "Opening".
bool runnable(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = std::min(dirs.find(':'), dirs.size());
        const std::string dir(dirs.substr(0, colon).empty() ? "." : dirs.substr(0, colon));
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
    }
    return false;
}

// Starts `program address` without a shell and without waiting for it: a
// child starts the opener as a grandchild and leaves at once, so the opener
// belongs to init and the game never waits on it or reaps it. Everything the
// children use is made before the fork, as the game has other threads.
bool launchDetached(const std::string& program, const std::string& address) {
    if (!runnable(program)) return false;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            // stdout may be the driver's channel; the opener gets nothing of ours.
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
            }
            close_range(3, ~0U, 0);
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

PageOpener::PageOpener(Log& log, PageMode mode, std::string program)
    : log_(log), mode_(mode), program_(std::move(program)) {}

bool PageOpener::open(std::string_view address) {
    try {
        if (const std::string_view why = webAddressRefusal(address); !why.empty()) {
            log_.warning(fmt::format("Page not opened: \"{}\" is {}.", shown(address), why));
            return false;
        }
        std::string page(address);
        if (mode_ == PageMode::Record) {
            log_.info("Page recorded, not opened: " + page);
        } else if (launchDetached(program_, page)) {
            log_.info("Opening " + page);
        } else {
            log_.warning(fmt::format("Cannot start {} for {}.", program_, page));
            return false;
        }
        opened_.push_back(std::move(page));
        return true;
    } catch (...) {  // out of memory
        return false;
    }
}

}  // namespace dl
