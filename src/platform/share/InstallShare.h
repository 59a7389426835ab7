#pragma once
// Puts the page opener, the share sheet and the Java bridge on an engine,
// where components reach them with `engine().service<...>()`.

#include <memory>

#include "platform/share/JavaBridge.h"
#include "platform/share/PageOpener.h"
#include "platform/share/ShareSheet.h"

namespace dl {

class Engine;

struct ShareServices {
    std::shared_ptr<PageOpener> pages;
    std::shared_ptr<ShareSheet> shareSheet;
    std::shared_ptr<JavaBridge> bridge;
};

// `mode`: PageMode::Launch for the windowed game, PageMode::Record headless
// and under the driver. The front end sets the clipboard on `shareSheet`.
ShareServices installShare(Engine& engine, PageMode mode);

}  // namespace dl
