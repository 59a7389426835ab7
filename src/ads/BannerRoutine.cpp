#include "ads/BannerRoutine.h"

#include "ads/AdService.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
constexpr float kRetrySeconds = 2.f;

AdService* adsOf(const BannerOwner& owner) { return owner.component->engine().service<AdService>(); }

// Shows a banner for the owner if one is loaded; false when none is.
bool showIfLoaded(const BannerOwner& owner) {
    AdService* ads = adsOf(owner);
    if (!ads || !ads->bannerLoaded()) return false;
    if (owner.align) ads->showBanner(*owner.align);
    else ads->showBanner();
    *owner.isBannerShown = true;
    return true;
}
}  // namespace

// The parameter is copied into the routine; its pointers lead into the
// owner, and the routine goes with the owner.
Routine BannerRoutineShowFirst(BannerOwner owner) {
    bool retry = false;
    if (!*owner.isBannerShown) retry = !showIfLoaded(owner);
    co_await WaitForSeconds{kRetrySeconds};
    if (retry) owner.component->startRoutine(BannerRoutineShowFirst(owner));
}

Routine BannerRoutineWaitFirst(BannerOwner owner) {
    co_await WaitForSeconds{kRetrySeconds};
    if (*owner.isBannerShown) co_return;
    if (!showIfLoaded(owner)) owner.component->startRoutine(BannerRoutineWaitFirst(owner));
}

}  // namespace dl
