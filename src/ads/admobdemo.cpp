/*
 * Starts the ad service once per engine and handles the banner, interstitial and coin offer
 * buttons. The start is guarded by a flag in the engine's RaceOutcome, shared by all instances,
 * while the banner flag and alignment belong to each instance. Banners go through
 * BannerRoutineShowFirst, which works on pointers to those two fields; the other ads are shown
 * directly.
 */
#include "ads/admobdemo.h"

#include "ads/AdService.h"
#include "ads/BannerRoutine.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
constexpr const char* kNotCached = "[Palvo] ad has not been cached.";
constexpr int kBannerAlign = BannerAlign::Left | BannerAlign::Top;  // 9
constexpr int kOfferCoins = 1000;
}  // namespace

AdService* admobdemo::ads() const { return engine().service<AdService>(); }

// --- starting the ad service, once per engine ---

void admobdemo::created() {
    // A reference, so clearing it below changes the engine's flag and later instances skip the
    // start.
    bool& toStart = RaceOutcome::of(engine()).adsToStart;
    log().info(std::string("OneSdk ") + (toStart ? "True" : "False"));
    if (!toStart) return;
    AdService* service = ads();
    if (!service) return;  // nothing started: a later instance may start it
    service->initialise();
    toStart = false;
}

// --- the banner ---

void admobdemo::ShowBannerbtn() { RequestBanner(); }

// With no banner loaded, the request is dropped and no routine waits for one.
void admobdemo::RequestBanner() {
    AdService* service = ads();
    if (!service || !service->bannerLoaded()) return;
    // Set before the routine starts, because the routine reads the alignment through the pointer.
    align = kBannerAlign;
    startRoutine(BannerRoutineShowFirst({this, &isBannerShown, &align}));
}

// The banner goes; isBannerShown stays set, so this instance shows no other.
void admobdemo::RemoveBannerbtn() {
    if (AdService* service = ads()) service->dismissBanner();
}

// --- interstitials ---

void admobdemo::showInterstitialOrLog() {
    AdService* service = ads();
    if (service && service->interstitialLoaded()) service->showInterstitial();
    else log().info(kNotCached);
}

// The banner is dismissed whether or not an interstitial was shown.
void admobdemo::LudraAdmobLevels() {
    showInterstitialOrLog();
    RemoveBannerbtn();
}

void admobdemo::LudraAdmobAds() { showInterstitialOrLog(); }

// --- the rewarded-coins offer: pays on the show request, not on the reward ---

void admobdemo::LudraAdmobCoinsAds() {
    // Tries a rewarded ad, then an interstitial. With neither loaded it returns before the wallet
    // is touched.
    AdService* service = ads();
    if (service && service->rewardedLoaded()) {
        service->showRewarded();
    } else if (service && service->interstitialLoaded()) {
        service->showInterstitial();
    } else {
        log().info(kNotCached);
        return;
    }
    const int balance = Model::of(engine()).wallet.earn(kOfferCoins);
    // The label is optional; the coins are earned without it.
    if (coinstxt) coinstxt->text = std::to_string(balance);
}

Operations admobdemo::operations() const {
    static const Operation table[] = {
        op<&admobdemo::ShowBannerbtn>("ShowBannerbtn"),
        op<&admobdemo::RequestBanner>("RequestBanner"),
        op<&admobdemo::RemoveBannerbtn>("RemoveBannerbtn"),
        op<&admobdemo::LudraAdmobLevels>("LudraAdmobLevels"),
        op<&admobdemo::LudraAdmobAds>("LudraAdmobAds"),
        op<&admobdemo::LudraAdmobCoinsAds>("LudraAdmobCoinsAds"),
    };
    return table;
}

void admobdemo::fields(Fields& f) {
    f("isBannerShown", isBannerShown);
    f("coinstxt", coinstxt);
    f("align", align);
    // True means the service is still to be started, not that it is running.
    f("OneSdk", RaceOutcome::of(engine()).adsToStart);
}

}  // namespace dl
