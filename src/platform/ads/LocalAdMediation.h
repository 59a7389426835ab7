#pragma once
// Our own local ad mediation service: no ad network runs behind it. Each ad
// kind (banner, interstitial, rewarded) loads after a delay and may fail to
// fill; a shown ad opens, runs its time and closes, and then the next one of
// its kind starts loading. Nothing loads before the first initialise.
//
// Everything runs on the engine's main thread. Calls only change state and
// queue callbacks; `update` (run from the engine's frame-start hook, between
// frames) advances the timers and delivers the queued callbacks in order.
// Callbacks queued while callbacks are delivered wait for the next update.
//
// The automation driver and the front end read `state()`; the driver may
// `pin` what is loaded and `deliver` callbacks of its own; the front end
// draws what is open and lets the player `close()` it. The same settings and
// seed give the same run.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace dl {

enum class AdKind { Banner, Interstitial, Rewarded };
inline constexpr std::array<AdKind, 3> kAdKinds{AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded};
inline constexpr std::size_t adIndex(AdKind k) { return static_cast<std::size_t>(k); }

// "banner", "interstitial", "rewarded"; nullopt for any other name.
std::string_view adKindName(AdKind kind);
std::optional<AdKind> adKindFromName(std::string_view name);

// Event codes of the service's callbacks.
namespace LocalAdCode {
inline constexpr int Failed = -1;    // a load found no fill, or a show had nothing to show
inline constexpr int Opened = 1001;
inline constexpr int Closed = 1002;
inline constexpr int Reward = 2001;  // a rewarded ad was watched to its end
}  // namespace LocalAdCode

struct LocalAdSettings {
    double loadDelay = 1.0;          // seconds from a request to its answer
    double fillRate = 1.0;           // chance, 0 to 1, that a request fills
    std::uint64_t seed = 1;          // drives the fill draws
    double interstitialTime = 5.0;   // seconds before an interstitial may close
    double rewardedTime = 5.0;       // watch time before the reward is granted
    // Headless: an interstitial closes itself after its time. With a front
    // end (false) it stays open until the player closes it.
    bool selfClosing = true;
};

struct LocalAdState {
    std::optional<bool> consent;          // unset until the game relays an answer
    int initialiseCalls = 0;
    bool bannerShown = false;
    std::optional<int> bannerAlignment;   // none: shown in the default place
    int bannerDismissals = 0;             // every dismiss call, shown or not
    std::array<int, 3> shows{};           // ads opened, by kind
    std::array<bool, 3> loaded{};
    std::array<bool, 3> pinned{};
    std::optional<AdKind> open;           // the full-screen ad on screen now
    double openRemaining = 0.0;           // until it closes itself or grants its reward
};

class LocalAdMediation {
public:
    using InitListener = std::function<void(bool success, const std::string& error)>;
    using EventListener = std::function<void(AdKind kind, int code, const std::string& error)>;

    explicit LocalAdMediation(LocalAdSettings settings = {});

    // --- the game's side ---
    // The first call starts loading every kind; later calls only report again.
    void initialise();
    void setConsent(bool consents) { state_.consent = consents; }
    // While a full-screen ad is open no further one can show, so neither
    // full-screen kind reports loaded: nothing is credited for a show that
    // would be refused. The state keeps what has loaded.
    bool loaded(AdKind kind) const {
        if (state_.open && kind != AdKind::Banner) return false;
        return state_.loaded[adIndex(kind)];
    }
    void showBanner(std::optional<int> alignment);
    void dismissBanner();
    void showInterstitial() { showFullScreen(AdKind::Interstitial); }
    void showRewarded() { showFullScreen(AdKind::Rewarded); }
    void setListeners(InitListener onInit, EventListener onEvent);

    // --- the front end ---
    // The player closes the open full-screen ad (a rewarded one before its
    // time closes without its reward).
    void close();

    // --- between frames, on the main thread ---
    void update(double realSeconds);

    // --- tools ---
    const LocalAdState& state() const { return state_; }
    const LocalAdSettings& settings() const { return settings_; }
    // Sets whether `kind` is loaded and keeps it so, through shows, until the
    // next pin or unpin of that kind.
    void pin(AdKind kind, bool loaded);
    // Back to loading as usual.
    void unpin(AdKind kind);
    // Queues a callback as the service would send it; state is not changed.
    void deliver(AdKind kind, int code, std::string error = {});
    void deliverInit(bool success, std::string error = {});
    std::size_t pendingCallbacks() const { return queue_.size(); }

private:
    struct Callback {
        std::optional<AdKind> kind;  // none: the initialisation report
        int code = 0;                // for init: 1 success, 0 failure
        std::string error;
    };
    struct Loader {
        bool loading = false;
        double remaining = 0.0;
    };
    void showFullScreen(AdKind kind);
    bool take(AdKind kind, const char* refusal);
    void requestLoad(AdKind kind);
    void advanceLoads(double dt);
    void advanceOpen(double dt);
    void closeOpen();
    void deliverQueued();
    bool drawFill();

    LocalAdSettings settings_;
    LocalAdState state_;
    std::array<Loader, 3> loaders_{};
    bool started_ = false;
    std::mt19937_64 rng_;
    std::deque<Callback> queue_;
    InitListener onInit_;
    EventListener onEvent_;
};

}  // namespace dl
