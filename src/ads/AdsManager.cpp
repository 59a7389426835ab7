/*
 * Turns consent answers and console button presses into ad service calls, and turns ad events into
 * log lines, a status text and demonstration coins. Consent buttons meet in answer(), which sends
 * what the engine's ConsentRelay allows. The banner, interstitial and rewarded buttons call the
 * service first and then SetDelegates, which registers all four callbacks. Those callbacks reach
 * the component through a Console, which looks it up afresh for each event. The coin counter lives
 * in the engine's RaceOutcome, so it does not depend on one AdsManager.
 */
#include "ads/AdsManager.h"

#include "ads/AdService.h"
#include "ads/BannerRoutine.h"
#include "data/RaceOutcome.h"
#include "platform/engine/Engine.h"

namespace dl {

// Null is a normal result here, and each caller tests for it.
AdService* AdsManager::ads() const { return engine().service<AdService>(); }

// The counter may already hold coins from an earlier scene, so the label is filled from it at
// once.
void AdsManager::start() { showCoins(); }

void AdsManager::showCoins() {
    if (Coinstext) Coinstext->text = "Coins: " + std::to_string(RaceOutcome::of(engine()).adConsoleCoins);
}

// --- consent: every answer overwrites the service's one flag, but a "no"
// to the age question holds it at false until that question says yes ---

void AdsManager::answer(ConsentRelay::Question question, bool yes, GameObject* popup, const char* logLine,
                        const char* consoleLine, bool initialises) {
    AdService* service = ads();
    // The relay is asked even without a service, so a "no" to the age question is still
    // remembered. After that "no", a GDPR yes gives false here, while the log and console still
    // report the button pressed.
    const bool consents = ConsentRelay::of(engine()).consentFor(question, yes);
    if (service) service->setConsent(consents);
    if (popup) popup->setActive(false);
    log().info(logLine);
    if (ConsoleText) ConsoleText->text = consoleLine;
    // Comes after setConsent, so the service has the consent flag before it starts.
    if (service && initialises) service->initialise();
}

using Q = ConsentRelay::Question;
void AdsManager::SetCOPPAYES() { answer(Q::Age, true, COPPA_Popup, "COPPA YES", "COPPA AGREE", false); }
void AdsManager::SetCOPPANO() { answer(Q::Age, false, COPPA_Popup, "COPPA NO", "COPPA NOT AGREE", false); }
void AdsManager::SetGDPRYES() { answer(Q::Gdpr, true, GDPR_Popup, "GDPR YES", "GDPR AGREE", false); }
void AdsManager::SetGDPRNO() { answer(Q::Gdpr, false, GDPR_Popup, "GDPR NO", "GDPR NOT AGREE", false); }
// Either CCPA answer starts the service; the other two questions only pass on their answer.
// Pressing again is harmless, since initialise() may be repeated.
void AdsManager::SetCCPAYES() { answer(Q::Ccpa, true, CCPA_Popup, "CCPA YES", "CCPA AGREE", true); }
void AdsManager::SetCCPANO() { answer(Q::Ccpa, false, CCPA_Popup, "CCPA NO", "CCPA NOT AGREE", true); }

// --- the console's buttons ---

void AdsManager::ShowTextInConsole(const std::string& text) {
    log().info(text);
    if (ConsoleText) ConsoleText->text = text;
}

// Registers no callbacks, so the outcome is reported by this console only if SetDelegates has run
// by the time it arrives.
void AdsManager::InitializeSdk() {
    if (AdService* service = ads()) service->initialise();
}

void AdsManager::ShowBanner() {
    AdService* service = ads();
    // A missing service and an unloaded ad give the same log line, and neither registers the
    // callbacks.
    if (!service || !service->bannerLoaded()) {
        log().info("[Palvo] Banner ad has not been cached.");
        return;
    }
    service->showBanner(BannerAlign::HorizontalCentre | BannerAlign::Top);  // 10
    SetDelegates();
}

void AdsManager::HideBanner() {
    AdService* service = ads();
    if (!service) return;
    // isBannerShown is left alone, so once the banner routine has shown its banner, hiding it does
    // not make a later routine show another.
    service->dismissBanner();
    SetDelegates();
}

void AdsManager::ShowInterstitial() {
    AdService* service = ads();
    if (!service || !service->interstitialLoaded()) {
        log().info("[Palvo] Interstitial ad has not been cached.");
        return;
    }
    service->showInterstitial();
    SetDelegates();
}

void AdsManager::ShowRewarded() {
    AdService* service = ads();
    if (!service || !service->rewardedLoaded()) {
        log().info("[Palvo] Reward video ad has not been cached.");
        return;
    }
    service->showRewarded();
    SetDelegates();
}

// --- the ad callbacks ---

namespace {

// An unlisted code is logged as its number, so 1003 gives "1003".
std::string eventName(int code) {
    switch (code) {
        case AdEvent::AdError: return "AdError";
        case AdEvent::AdOpened: return "AdOpened";
        case AdEvent::AdClosed: return "AdClosed";
        case AdEvent::AdReward: return "AdReward";
        default: return std::to_string(code);
    }
}

// What a callback works on. The callbacks stay registered after the scene
// that registered them is gone, so they find their AdsManager by id: once it
// is gone they still log and count, and touch no label.
struct Console {
    // Kept as a plain pointer, so the engine must outlive the registered callbacks.
    Engine* engine;
    ComponentId id;

    // Null when there is no scene, or when the id finds no AdsManager in the current one. Use the
    // result at once and do not keep it, since the component can go between two events.
    AdsManager* live() const {
        Scene* s = engine->scene();
        return s ? dynamic_cast<AdsManager*>(s->component(id)) : nullptr;
    }
    void log(const std::string& line) const { engine->log().info(line); }
    // ShowTextInConsole logs the text itself, so logging here as well would write the line twice.
    void show(const std::string& text) const {
        if (AdsManager* m = live()) m->ShowTextInConsole(text);
        else log(text);
    }
    // The engine's counter changes first, then the label is redrawn from it: 20 coins plus 5 shows
    // "Coins: 25". With the component gone, the coins still count.
    void addCoins(int n) const {
        RaceOutcome::of(*engine).adConsoleCoins += n;
        if (AdsManager* m = live()) m->showCoins();
    }
};

void onInitialised(const Console& c, bool success, const AdError& e) {
    c.log(std::string("[Palvo] InitializeDelegate, success:") + (success ? "True" : "False") + ", error: \n" +
          e.text);
    if (!success) return;
    // The routine runs on the component and writes its flag, so it needs a live one. The null
    // alignment selects the service's default place. If success is reported again, another routine
    // starts, but it shows nothing once the flag is set.
    if (AdsManager* m = c.live()) m->startRoutine(BannerRoutineWaitFirst({m, &m->isBannerShown, nullptr}));
}

void onBanner(const Console& c, int event, const AdError& e) {
    c.log("[Palvo] BannerdDelegate:" + eventName(event) + "\n" + e.text);
    if (event == AdEvent::AdError) c.log("[Palvo] Banner ad error, " + e.text);
    if (event == AdEvent::AdOpened) {
        c.log("[Palvo] Banner ad has been shown.");
        // Banners pay on opening, whereas interstitials pay on closing.
        c.addCoins(5);
        c.show("Banner Callback demo +5 coins");
    }
    if (event == AdEvent::AdClosed) c.log("[Palvo] Banner ad has been closed.");
}

void onInterstitial(const Console& c, int event, const AdError& e) {
    c.log("[Palvo] InterstitialAdDelegate:" + eventName(event) + "\n" + e.text);
    if (event == AdEvent::AdError) c.log("[Palvo] Interstital ad error, " + e.text);
    if (event == AdEvent::AdOpened) c.log("[Palvo] Interstital ad has been shown.");
    if (event == AdEvent::AdClosed) {
        c.log("[Palvo] Interstital ad has been closed.");
        c.addCoins(10);
        c.show("Interstitial callback demo +10 coins");
    }
}

void onRewarded(const Console& c, int event, const AdError& e) {
    c.log("[Palvo] RewardVideoDelegate:" + eventName(event) + "\n" + e.text);
    if (event == AdEvent::AdError) c.log("[Palvo] Reward video ad error, " + e.text);
    if (event == AdEvent::AdOpened) c.log("[Palvo] Reward video ad has shown successful.");
    if (event == AdEvent::AdClosed) c.log("[Palvo] Reward video ad has been closed.");
    // The reward has its own event, so closing the ad without it pays nothing.
    if (event == AdEvent::AdReward) {
        c.log("[Palvo] Reward video ad reward, give rewards to the player.");
        c.log("Rewarded video ad has been played finish, give rewards to the player.");
        c.addCoins(15);
        c.show("Rewared video callbacks demo +15 coins");
    }
}

}  // namespace

// Replaces all four callbacks together, so with several AdsManagers on one engine the last to call
// this receives the events.
void AdsManager::SetDelegates() {
    AdService* service = ads();
    if (!service) return;
    // Each lambda copies this small value and does not capture the component itself, which may be
    // destroyed while the service still holds the callbacks.
    const Console c{&engine(), id()};
    service->setInitCallback([c](bool success, const AdError& e) { onInitialised(c, success, e); });
    service->setBannerCallback([c](int event, const AdError& e) { onBanner(c, event, e); });
    service->setInterstitialCallback([c](int event, const AdError& e) { onInterstitial(c, event, e); });
    service->setRewardedCallback([c](int event, const AdError& e) { onRewarded(c, event, e); });
}

// ShowTextInConsole and showCoins are not in the table, so they cannot be reached by name through
// it.
Operations AdsManager::operations() const {
    static const Operation table[] = {
        op<&AdsManager::SetCOPPAYES>("SetCOPPAYES"),
        op<&AdsManager::SetCOPPANO>("SetCOPPANO"),
        op<&AdsManager::SetGDPRYES>("SetGDPRYES"),
        op<&AdsManager::SetGDPRNO>("SetGDPRNO"),
        op<&AdsManager::SetCCPAYES>("SetCCPAYES"),
        op<&AdsManager::SetCCPANO>("SetCCPANO"),
        op<&AdsManager::InitializeSdk>("InitializeSdk"),
        op<&AdsManager::ShowBanner>("ShowBanner"),
        op<&AdsManager::HideBanner>("HideBanner"),
        op<&AdsManager::ShowInterstitial>("ShowInterstitial"),
        op<&AdsManager::ShowRewarded>("ShowRewarded"),
        op<&AdsManager::SetDelegates>("SetDelegates"),
    };
    return table;
}

void AdsManager::fields(Fields& f) {
    f("COPPA_Popup", COPPA_Popup);
    f("GDPR_Popup", GDPR_Popup);
    f("CCPA_Popup", CCPA_Popup);
    // This is the engine's counter and not a member, so each AdsManager on the engine exposes the
    // same value.
    f("coins", RaceOutcome::of(engine()).adConsoleCoins);
    f("Coinstext", Coinstext);
    f("ConsoleText", ConsoleText);
    f("isBannerShown", isBannerShown);
}

}  // namespace dl
