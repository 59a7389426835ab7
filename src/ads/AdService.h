#pragma once
// The ad service as the game uses it: loaded queries, show operations,
// consent, and four callbacks delivered on the engine's main thread.
// Components reach it with `engine().service<AdService>()`.

#include <functional>
#include <string>

namespace dl {

// Event codes delivered to the banner, interstitial and rewarded callbacks.
namespace AdEvent {
inline constexpr int AdError = -1;
inline constexpr int AdOpened = 1001;
inline constexpr int AdClosed = 1002;
inline constexpr int AdReward = 2001;
}  // namespace AdEvent

// Banner alignment bits.
namespace BannerAlign {
inline constexpr int Left = 1, HorizontalCentre = 2, Right = 4, Top = 8, VerticalCentre = 16, Bottom = 32;
}

// An ad service error: only its text is used, in log lines.
struct AdError {
    std::string text;
};

class AdService {
public:
    using InitCallback = std::function<void(bool success, const AdError& error)>;
    using EventCallback = std::function<void(int adEvent, const AdError& error)>;

    virtual ~AdService() = default;

    // May be called any number of times; later calls are harmless.
    virtual void initialise() = 0;
    virtual void setConsent(bool consents) = 0;

    virtual bool bannerLoaded() const = 0;
    virtual void showBanner(int alignment) = 0;
    virtual void showBanner() = 0;  // the service's default place
    virtual void dismissBanner() = 0;
    virtual bool interstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool rewardedLoaded() const = 0;
    virtual void showRewarded() = 0;

    // Setting a callback replaces the one set before.
    virtual void setInitCallback(InitCallback cb) = 0;
    virtual void setBannerCallback(EventCallback cb) = 0;
    virtual void setInterstitialCallback(EventCallback cb) = 0;
    virtual void setRewardedCallback(EventCallback cb) = 0;
};

}  // namespace dl
