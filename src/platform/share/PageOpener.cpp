/*
 * Checks an address, then records or launches it according to the mode, and keeps it in opened_
 * only if that succeeded. A launcher set later replaces both the default one and the name used in
 * failure lines.
 */
#include "platform/share/PageOpener.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/share/WebAddress.h"

namespace dl {
namespace {

// A refused address goes into the log as one readable line.
std::string shown(std::string_view address) {
    std::string out(address.substr(0, 200));
    // Control characters become '?', so a newline cannot split the log line. The cast keeps UTF-8
    // bytes, which would be negative where char is signed.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return address.size() > 200 ? out + "..." : out;
}

}  // namespace

PageOpener::PageOpener(Log& log, PageMode mode, std::string program)
    : log_(log), mode_(mode), program_(std::move(program)) {
    // Without a shell, and the opener gets none of the game's files or output.
    launch_ = [program = program_](const std::string& address) { return os::launchDetached(program, address); };
}

void PageOpener::setLauncher(std::string name, PageLauncher launcher) {
    program_ = std::move(name);
    launch_ = std::move(launcher);
}

bool PageOpener::open(std::string_view address) {
    try {
        if (const std::string_view why = webAddressRefusal(address); !why.empty()) {
            log_.warning(fmt::format("Page not opened: \"{}\" is {}.", shown(address), why));
            return false;
        }
        std::string page(address);
        if (mode_ == PageMode::Record) {
            // Recording never touches the launcher; when launching, an empty launcher counts as a
            // failed start.
            log_.info("Page recorded, not opened: " + page);
        } else if (launch_ && launch_(page)) {
            log_.info("Opening " + page);
        } else {
            log_.warning(fmt::format("Cannot start {} for {}.", program_, page));
            return false;
        }
        // Moved last, because the log lines above still read the address.
        opened_.push_back(std::move(page));
        return true;
    } catch (...) {  // out of memory
        return false;
    }
}

}  // namespace dl
