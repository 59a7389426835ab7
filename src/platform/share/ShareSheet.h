#pragma once
// Where shared text goes on the desktop, which has no share sheet: onto the
// clipboard, through a hook the front end sets, so the player can paste it
// wherever they like. Headless, with no hook, the text is only kept.

#include <functional>
#include <string>
#include <vector>

namespace dl {

class Log;

struct SharedText {
    std::string subject;
    std::string text;
    bool onClipboard = false;
};

class ShareSheet {
public:
    using Clipboard = std::function<void(const std::string& text)>;

    explicit ShareSheet(Log& log) : log_(log) {}

    // The front end's clipboard; an empty hook takes it away again.
    void setClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    // Puts `text` on the clipboard when there is one and writes one log line.
    // Every offer is kept, in order (the driver and tests read them).
    void offerText(const std::string& subject, const std::string& text);
    const std::vector<SharedText>& offered() const { return offered_; }

private:
    Log& log_;
    Clipboard clipboard_;
    std::vector<SharedText> offered_;
};

}  // namespace dl
