#pragma once
// The privacy consent handlers and the ad test console. Each consent button
// relays its answer to the ad service, hides its popup and reports it; the
// console's buttons show and hide ads, register the four ad callbacks, and
// those callbacks log every ad event and count demonstration coins (the
// engine's, in its race outcome: never stored, and unrelated to the stored
// coin balance).

#include <string>

#include "ads/ConsentRelay.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class AdService;

class AdsManager : public Component {
public:
    std::string_view typeName() const override { return "AdsManager"; }

    // Scene references
    GameObject* COPPA_Popup = nullptr;
    GameObject* GDPR_Popup = nullptr;
    GameObject* CCPA_Popup = nullptr;
    Text* Coinstext = nullptr;    // "Coins: " and the counter
    Text* ConsoleText = nullptr;  // the on-screen console: the last status line

    // The banner flag of the console's banner routine.
    bool isBannerShown = false;

    void start() override;

    // Consent buttons
    void SetCOPPAYES();
    void SetCOPPANO();
    void SetGDPRYES();
    void SetGDPRNO();
    void SetCCPAYES();
    void SetCCPANO();

    // The console
    void ShowTextInConsole(const std::string& text);
    void InitializeSdk();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewarded();
    void SetDelegates();
    // Shows the counter on Coinstext.
    void showCoins();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    AdService* ads() const;
    void answer(ConsentRelay::Question question, bool yes, GameObject* popup, const char* logLine,
                const char* consoleLine, bool initialises);
};

}  // namespace dl
