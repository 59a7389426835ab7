/*
 * Plays the part of an ad service with countdowns, flags and one callback queue. A request starts
 * a countdown that ends in a loaded ad or a failure, a show uses the loaded ad up, and closing it
 * requests the next. Listeners hear of all this only at the end of an update, so the state may
 * already be further on than the event they are told of. Since requestLoad refuses whatever is
 * loaded, loading, pinned or on screen, callers must change those flags before they call it.
 */
#include "platform/ads/LocalAdMediation.h"

#include <algorithm>
#include <utility>

namespace dl {

namespace {
// Timers run on summed frame times; this keeps 60 frames of 1/60 s at 1 s.
constexpr double kEpsilon = 1e-9;
}  // namespace

std::string_view adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::optional<AdKind> adKindFromName(std::string_view name) {
    // Searching through adKindName keeps both directions in agreement when a name changes.
    for (AdKind k : kAdKinds)
        if (adKindName(k) == name) return k;
    return std::nullopt;
}

LocalAdMediation::LocalAdMediation(LocalAdSettings settings)
    : settings_(settings), rng_(settings.seed) {
    // A fill rate of 1.5 becomes 1 and a negative delay becomes 0, so settings() may differ from
    // what was passed in.
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
    settings_.loadDelay = std::max(0.0, settings_.loadDelay);
}

// Either listener may be empty; its callbacks are then taken off the queue unheard.
void LocalAdMediation::setListeners(InitListener onInit, EventListener onEvent) {
    onInit_ = std::move(onInit);
    onEvent_ = std::move(onEvent);
}

// --- the game's side ---

void LocalAdMediation::initialise() {
    ++state_.initialiseCalls;
    queue_.push_back({std::nullopt, 1, {}});
    if (started_) return;
    // Must be set before the loop, because requestLoad does nothing until it is.
    started_ = true;
    for (AdKind k : kAdKinds) requestLoad(k);
}

void LocalAdMediation::showBanner(std::optional<int> alignment) {
    // A refused show returns before the banner state is touched, so a banner already on screen
    // stays.
    if (!take(AdKind::Banner, "no banner is loaded")) return;
    // A banner shown over another replaces it in place.
    state_.bannerShown = true;
    state_.bannerAlignment = alignment;
    queue_.push_back({AdKind::Banner, LocalAdCode::Opened, {}});
}

void LocalAdMediation::dismissBanner() {
    ++state_.bannerDismissals;
    if (!state_.bannerShown) return;
    // Cleared before requestLoad, which starts no banner load while one is shown.
    state_.bannerShown = false;
    state_.bannerAlignment.reset();
    queue_.push_back({AdKind::Banner, LocalAdCode::Closed, {}});
    requestLoad(AdKind::Banner);
}

void LocalAdMediation::showFullScreen(AdKind kind) {
    // Tested before take, so a refused show neither uses up a loaded ad nor counts as a show.
    if (state_.open) {
        queue_.push_back({kind, LocalAdCode::Failed, "another ad is open"});
        return;
    }
    if (!take(kind, kind == AdKind::Rewarded ? "no rewarded ad is loaded" : "no interstitial is loaded")) return;
    state_.open = kind;
    state_.openRemaining = kind == AdKind::Rewarded ? settings_.rewardedTime : settings_.interstitialTime;
    queue_.push_back({kind, LocalAdCode::Opened, {}});
}

// Uses up the loaded ad of `kind` (a pinned one stays); false, with a failure
// callback, when none is loaded.
bool LocalAdMediation::take(AdKind kind, const char* refusal) {
    const std::size_t i = adIndex(kind);
    if (!state_.loaded[i]) {
        queue_.push_back({kind, LocalAdCode::Failed, refusal});
        return false;
    }
    if (!state_.pinned[i]) state_.loaded[i] = false;
    ++state_.shows[i];
    return true;
}

// --- the front end ---

void LocalAdMediation::close() {
    if (state_.open) closeOpen();
}

void LocalAdMediation::closeOpen() {
    // The kind is copied out before the reset, and the reset comes before requestLoad, which would
    // refuse the kind that is still open.
    const AdKind kind = *state_.open;
    state_.open.reset();
    state_.openRemaining = 0.0;
    queue_.push_back({kind, LocalAdCode::Closed, {}});
    requestLoad(kind);
}

// --- loading ---

void LocalAdMediation::requestLoad(AdKind kind) {
    const std::size_t i = adIndex(kind);
    Loader& l = loaders_[i];
    // A request during a load is ignored, so repeated calls do not restart the countdown.
    if (!started_ || state_.pinned[i] || state_.loaded[i] || l.loading) return;
    // The banner on screen is the loaded one; the next loads once it goes.
    if (kind == AdKind::Banner && state_.bannerShown) return;
    // With nothing open the optional is empty and equals no kind.
    if (kind == state_.open) return;
    l.loading = true;
    l.remaining = settings_.loadDelay;
}

void LocalAdMediation::advanceLoads(double dt) {
    for (AdKind k : kAdKinds) {
        Loader& l = loaders_[adIndex(k)];
        if (!l.loading) continue;
        l.remaining -= dt;
        if (l.remaining > kEpsilon) continue;
        // Cleared before the draw's outcome is handled, or the retry below would be refused as
        // already loading. The retry gets the full delay and time overrun is not carried over, so
        // a kind makes at most one draw per update, even with a delay of 0.
        l.loading = false;
        if (drawFill()) {
            state_.loaded[adIndex(k)] = true;
        } else {
            queue_.push_back({k, LocalAdCode::Failed, "no fill"});
            requestLoad(k);  // try again after another delay
        }
    }
}

bool LocalAdMediation::drawFill() {
    // 53 random bits as a fraction in [0, 1): the same on every platform.
    const double u = static_cast<double>(rng_() >> 11) * 0x1.0p-53;
    // The strict comparison makes a rate of 0 fail every draw and a rate of 1 fill every draw.
    return u < settings_.fillRate;
}

// --- the open ad ---

void LocalAdMediation::advanceOpen(double dt) {
    if (!state_.open) return;
    state_.openRemaining = std::max(0.0, state_.openRemaining - dt);
    if (state_.openRemaining > kEpsilon) return;
    if (*state_.open == AdKind::Rewarded) {
        // Queued before closeOpen queues Closed, so the game hears of the reward first. A rewarded
        // ad closes here whatever selfClosing says; an interstitial without it waits at 0 seconds
        // for close().
        queue_.push_back({AdKind::Rewarded, LocalAdCode::Reward, {}});
        closeOpen();
    } else if (settings_.selfClosing) {
        closeOpen();
    }
}

// --- between frames ---

void LocalAdMediation::update(double realSeconds) {
    const double dt = std::max(0.0, realSeconds);
    // Loads go first, so a load requested by an ad closing in this update does not lose this
    // frame's time.
    advanceLoads(dt);
    advanceOpen(dt);
    deliverQueued();
}

void LocalAdMediation::deliverQueued() {
    std::deque<Callback> due;
    // Swapping leaves queue_ empty for callbacks that call back into the service; adding to the
    // deque being looped over would invalidate its iterators.
    due.swap(queue_);
    // Copies: a callback may replace the listeners while it runs.
    const InitListener onInit = onInit_;
    const EventListener onEvent = onEvent_;
    for (const Callback& c : due) {
        if (!c.kind) {
            if (onInit) onInit(c.code != 0, c.error);
        } else if (onEvent) {
            onEvent(*c.kind, c.code, c.error);
        }
    }
}

// --- tools ---

void LocalAdMediation::pin(AdKind kind, bool loaded) {
    const std::size_t i = adIndex(kind);
    state_.pinned[i] = true;
    state_.loaded[i] = loaded;
    // Stops a running countdown, which would otherwise end in a draw and overwrite the pinned
    // value.
    loaders_[i].loading = false;
}

void LocalAdMediation::unpin(AdKind kind) {
    state_.pinned[adIndex(kind)] = false;
    // If the pin left the kind loaded, nothing is requested: that ad stays for the next show.
    requestLoad(kind);
}

void LocalAdMediation::deliver(AdKind kind, int code, std::string error) {
    queue_.push_back({kind, code, std::move(error)});
}

void LocalAdMediation::deliverInit(bool success, std::string error) {
    queue_.push_back({std::nullopt, success ? 1 : 0, std::move(error)});
}

}  // namespace dl
