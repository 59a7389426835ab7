/*
 * Hands text to the front end's clipboard hook, keeps a record of the offer whether or not that
 * worked, then logs the outcome.
 */
#include "platform/share/ShareSheet.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/Widgets.h"

namespace dl {

void ShareSheet::offerText(const std::string& subject, const std::string& text) {
    try {
        bool onClipboard = false;
        if (clipboard_) {
            try {
                clipboard_(text);
                onClipboard = true;
            } catch (...) {  // the front end's clipboard failed: the text is still kept
            }
        }
        // Recorded before the log line is built, so running out of memory while formatting cannot
        // lose the offer.
        offered_.push_back({subject, text, onClipboard});
        const std::string title = cleanTypedText(subject, 80);
        log_.info(onClipboard ? fmt::format("Shared text \"{}\" is on the clipboard.", title)
                              : fmt::format("Shared text \"{}\" kept; there is no clipboard.", title));
    } catch (...) {  // out of memory
    }
}

}  // namespace dl
