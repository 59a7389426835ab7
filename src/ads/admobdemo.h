#pragma once
// The ad placements: starts the ad service once per engine, and carries the
// handlers of the banner buttons, the two interstitial buttons and the
// rewarded-coins offer.

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class AdService;

class admobdemo : public Component {
public:
    std::string_view typeName() const override { return "admobdemo"; }

    // Scene references
    Text* coinstxt = nullptr;  // the coin balance after the rewarded-coins offer

    // Set once this instance has shown a banner; never cleared.
    bool isBannerShown = false;
    // The alignment the banner routine passes (left + top, set on request).
    std::int32_t align = 0;

    void created() override;

    // Buttons
    void ShowBannerbtn();
    void RequestBanner();
    void RemoveBannerbtn();
    void LudraAdmobLevels();
    void LudraAdmobAds();
    void LudraAdmobCoinsAds();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    AdService* ads() const;
    // Shows an interstitial if one is loaded; otherwise logs that none is.
    void showInterstitialOrLog();
};

}  // namespace dl
