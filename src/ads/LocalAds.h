#pragma once
// The game's ad service on our local mediation service: the calls map one to
// one, the service's callbacks reach the four callbacks the game set.
//
// `installLocalAds` puts it on an engine, once per engine: the engine
// provides it as `AdService` (the game) and as `LocalAds` and
// `LocalAdMediation` (tools: the driver's state, pin and deliver; the front
// end's open ad and close), and runs its between-frames work at every frame
// start on unscaled time, so a paused race does not stop an ad.

#include <array>
#include <memory>

#include "ads/AdService.h"
#include "platform/ads/LocalAdMediation.h"

namespace dl {

class Engine;

class LocalAds final : public AdService {
public:
    explicit LocalAds(std::shared_ptr<LocalAdMediation> mediation);
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void initialise() override { m_->initialise(); }
    void setConsent(bool consents) override { m_->setConsent(consents); }

    bool bannerLoaded() const override { return m_->loaded(AdKind::Banner); }
    void showBanner(int alignment) override { m_->showBanner(alignment); }
    void showBanner() override { m_->showBanner(std::nullopt); }
    void dismissBanner() override { m_->dismissBanner(); }
    bool interstitialLoaded() const override { return m_->loaded(AdKind::Interstitial); }
    void showInterstitial() override { m_->showInterstitial(); }
    bool rewardedLoaded() const override { return m_->loaded(AdKind::Rewarded); }
    void showRewarded() override { m_->showRewarded(); }

    void setInitCallback(InitCallback cb) override { init_ = std::move(cb); }
    void setBannerCallback(EventCallback cb) override { events_[adIndex(AdKind::Banner)] = std::move(cb); }
    void setInterstitialCallback(EventCallback cb) override {
        events_[adIndex(AdKind::Interstitial)] = std::move(cb);
    }
    void setRewardedCallback(EventCallback cb) override { events_[adIndex(AdKind::Rewarded)] = std::move(cb); }

    LocalAdMediation& mediation() const { return *m_; }

private:
    void forwardInit(bool success, const std::string& error) const;
    void forwardEvent(AdKind kind, int code, const std::string& error) const;

    std::shared_ptr<LocalAdMediation> m_;
    InitCallback init_;
    std::array<EventCallback, 3> events_;
};

std::shared_ptr<LocalAds> installLocalAds(Engine& engine, LocalAdSettings settings = {});

}  // namespace dl
