/*
 * Builds the sharing services on the engine's log and registers each by type; the bridge gets the
 * same share sheet that callers receive, so a clipboard set there serves both.
 */
#include "platform/share/InstallShare.h"

#include "platform/engine/Engine.h"

namespace dl {

ShareServices installShare(Engine& engine, PageMode mode) {
    ShareServices s;
    s.pages = std::make_shared<PageOpener>(engine.log(), mode);
    s.shareSheet = std::make_shared<ShareSheet>(engine.log());
    s.bridge = std::make_shared<JavaBridge>(engine.log(), s.shareSheet);
    engine.provide<PageOpener>(s.pages);
    engine.provide<ShareSheet>(s.shareSheet);
    engine.provide<JavaBridge>(s.bridge);
    return s;
}

}  // namespace dl
