#include "ads/LocalAds.h"

#include "platform/engine/Engine.h"

namespace dl {

// The local service's codes are the game's event codes.
static_assert(LocalAdCode::Failed == AdEvent::AdError && LocalAdCode::Opened == AdEvent::AdOpened &&
              LocalAdCode::Closed == AdEvent::AdClosed && LocalAdCode::Reward == AdEvent::AdReward);

LocalAds::LocalAds(std::shared_ptr<LocalAdMediation> mediation) : m_(std::move(mediation)) {
    m_->setListeners([this](bool ok, const std::string& e) { forwardInit(ok, e); },
                     [this](AdKind k, int code, const std::string& e) { forwardEvent(k, code, e); });
}

// The mediation service may outlive this adapter; it must not call back into it.
LocalAds::~LocalAds() { m_->setListeners({}, {}); }

// Copies: a callback may replace itself while it runs.
void LocalAds::forwardInit(bool success, const std::string& error) const {
    if (InitCallback cb = init_) cb(success, AdError{error});
}

void LocalAds::forwardEvent(AdKind kind, int code, const std::string& error) const {
    if (EventCallback cb = events_[adIndex(kind)]) cb(code, AdError{error});
}

std::shared_ptr<LocalAds> installLocalAds(Engine& engine, LocalAdSettings settings) {
    auto mediation = std::make_shared<LocalAdMediation>(settings);
    auto ads = std::make_shared<LocalAds>(mediation);
    engine.provide<AdService>(ads);
    engine.provide<LocalAds>(ads);
    engine.provide<LocalAdMediation>(mediation);
    engine.onFrameStart([mediation](Engine& e) { mediation->update(e.time().unscaledDeltaTime); });
    return ads;
}

}  // namespace dl
