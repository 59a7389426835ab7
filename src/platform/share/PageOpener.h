#pragma once
// Opening a web page for the game: the store page, the privacy policy.
// Only http and https addresses are accepted (WebAddress.h); anything else
// is refused with a log line. Launching hands the address to the desktop's
// opener (`xdg-open`) as a plain argument, never through a shell, unless a
// launcher is installed (the window build's SDL_OpenURL); headless and under
// the driver it is only recorded.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class Log;

enum class PageMode {
    Launch,  // start the desktop's opener
    Record,  // keep the address, open nothing (headless, the driver, tests)
};

// Starts something that shows `address`; true when it was started.
using PageLauncher = std::function<bool(const std::string& address)>;

class PageOpener {
public:
    PageOpener(Log& log, PageMode mode, std::string program = "xdg-open");

    // Launches through `launcher` from now on; `name` is what a failure's
    // log line says could not be started.
    void setLauncher(std::string name, PageLauncher launcher);

    // True when the address was accepted (and, when launching, the opener
    // was started). Never throws; callers may ignore the result.
    bool open(std::string_view address);

    PageMode mode() const { return mode_; }
    void setMode(PageMode mode) { mode_ = mode; }
    // Every accepted address, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    Log& log_;
    PageMode mode_;
    std::string program_;  // the name of what launches
    PageLauncher launch_;
    std::vector<std::string> opened_;
};

}  // namespace dl
