// The dialogs of the menu: the rating panel, the quit confirmation (shared
// with the ending scene) and the three consent popups of the first start.

#include <array>

#include "ads/AdsManager.h"
#include "menus/MenuScreen.h"
#include "menus/RateUs.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"

namespace dl::menu {

namespace {

// A star is a button over an empty star; its full star lies on top and is
// switched by the clicks. Star n fills stars 1 to n and empties the rest.
void buildStars(Scene& s, RateUs& rate, GameObject* panel) {
    // Both arrays are filled before any click is wired, because star 1 has to switch off stars 2
    // to 5, which do not exist yet while it is being made.
    std::array<Button*, 5> buttons{};
    std::array<GameObject*, 5> full{};
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        // The stars start at x 395, 495, 595, 695 and 795. The last ends at 885, so the row has 55
        // free on both sides of the panel, which spans 340 to 940.
        const UiRect r{395.f + 100.f * static_cast<float>(k), 176, 90, 90};
        buttons[k] = kit::button(s, "Star" + n, panel, r, n, &rate, "RateUsInt", k + 1);
        auto* empty = buttons[k]->gameObject().addComponent<Image>();
        empty->rect = r;
        empty->sprite = "star";
        empty->color = kDim;
        // A child of its button, so it moves and hides with it. It starts inactive, which means
        // that no star is filled until one is clicked.
        full[k] = marker(s, "StarFull" + n, &buttons[k]->gameObject(), r, kGold, false);
        auto* fill = full[k]->getComponent<Image>();
        fill->sprite = "star";
        // Pushed in star order, so index 0 is star 1. The click below carries the number from 1 to
        // 5, one more than the index.
        rate.Stars.push_back(fill);
    }
    // Each button gets a switch for all five full stars, not just its own, so a lower rating
    // clears a higher one. Clicking star 3 (k = 2) turns on j = 0, 1 and 2 and turns off 3 and 4.
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 5; ++j) buttons[k]->setActiveOnClick.push_back({full[j], j <= k});
}

}  // namespace

// The panel is not stored in any field: the menu scene finds it by the name "RatePanel" when it
// links the button that opens it. The name must stay the same in both places, and the panel must
// be built before the linking.
void buildRatePanel(MenuParts& p) {
    Scene& s = p.s;
    GameObject* panel = kit::card(s, "RatePanel", p.ui, {340, 96, 600, 528}, kDialog, false);
    kit::text(s, "RateTitle", panel, {340, 112, 600, 50}, "Enjoying Dustline?", 36);
    buildStars(s, p.rate, panel);
    caption(s, "ReviewCaption", panel, {380, 284, 520, 32}, "Tell us what you think (optional)", 22);
    auto* review = kit::object(s, "ReviewField", panel)->addComponent<InputField>();
    review->rect = {380, 320, 520, 120};
    review->characterLimit = 200;
    // No fixed number goes with this binding, unlike the star buttons', which pass their rating.
    review->onEndEdit = Binding{&p.rate, "InputFields", std::nullopt};
    p.rate.ReviewField = review;
    Button* submit = kit::button(s, "SubmitBtn", panel, {370, 460, 220, 60}, "Submit", &p.rate, "SubmitBtn");
    // The click both calls the handler and closes the panel. The store button beside it has no
    // such switch, so it leaves the panel open.
    submit->setActiveOnClick = {{panel, false}};
    kit::button(s, "RateStoreBtn", panel, {600, 460, 310, 60}, "Rate on the store", &p.rate, "rateus");
    // With no target and no method, the button does nothing but apply its switch.
    Button* close = kit::button(s, "RateCloseBtn", panel, {490, 540, 300, 56}, "Not now", nullptr, "");
    close->setActiveOnClick = {{panel, false}};
}

// The caller picks the name and keeps the returned panel, since each scene stores it in a field of
// its own and decides what opens it. The "yes" button is bound to the given rating component,
// which therefore has to live as long as the dialog.
GameObject* quitDialog(Scene& s, std::string name, GameObject* parent, RateUs& rate) {
    GameObject* panel = kit::card(s, std::move(name), parent, {390, 220, 500, 280}, kDialog, false);
    kit::text(s, "QuitTitle", panel, {390, 240, 500, 60}, "Leaving already?", 36);
    kit::text(s, "QuitQuestion", panel, {390, 300, 500, 60}, "Do you want to quit the game?", 24);
    kit::button(s, "QuitYesBtn", panel, {420, 400, 200, 70}, "Yes", &rate, "QuitBtn");
    Button* no = kit::button(s, "QuitNoBtn", panel, {660, 400, 200, 70}, "No", nullptr, "");
    no->setActiveOnClick = {{panel, false}};
    return panel;
}

namespace {

// One row per popup. The member pointers say which field of each component receives it, and the
// yes and no entries are handler names looked up on the ads manager, so they must match the names
// it answers to.
struct Consent {
    const char* popup;
    const char* prefix;
    GameObject* AdsManager::*adsField;
    GameObject* MenuScreen::*menuField;
    const char* yes;
    const char* no;
    const char* title;
    const char* question;
};

// Made bottom first: the age question lies on top and is answered first.
constexpr Consent kConsents[] = {
    {"CCPA_Popup", "CCPA", &AdsManager::CCPA_Popup, &MenuScreen::CCPA_Popup, "SetCCPAYES", "SetCCPANO",
     "Your data (CCPA)", "May our ad partners use data from this device to show you ads that suit you? "
                         "You can say no and still play."},
    {"GDPR_Popup", "GDPR", &AdsManager::GDPR_Popup, &MenuScreen::GDPR_Popup, "SetGDPRYES", "SetGDPRNO",
     "Personalised ads (GDPR)", "May we and our ad partners use data from this device to personalise "
                                "the ads you see?"},
    {"COPPA_Popup", "COPPA", &AdsManager::COPPA_Popup, &MenuScreen::COPPA_Popup, "SetCOPPAYES", "SetCOPPANO",
     "Age check (COPPA)", "Some ads in this game may be personalised. Are you 13 years of age or older?"},
};

}  // namespace

// The popups share one rectangle and an opaque background, so when several are active the one made
// last covers the others completely. All start inactive; nothing here decides which are shown.
void buildConsentPopups(MenuParts& p) {
    Scene& s = p.s;
    GameObject* canvas = &kit::canvas(s, "ConsentCanvas", 10)->gameObject();
    for (const Consent& c : kConsents) {
        const std::string prefix = c.prefix;
        GameObject* popup = kit::card(s, c.popup, canvas, kCardRect, kDialog, false);
        kit::text(s, prefix + "Title", popup, {240, 130, 800, 60}, c.title, 40);
        kit::text(s, prefix + "Question", popup, {290, 230, 700, 200}, c.question, 28);
        kit::button(s, prefix + "YesBtn", popup, {310, 520, 300, 84}, "Yes", &p.ads, c.yes);
        kit::button(s, prefix + "NoBtn", popup, {670, 520, 300, 84}, "No", &p.ads, c.no);
        // Both components point at the same object, so either can show or hide it and the other
        // sees the change.
        p.ads.*c.adsField = popup;
        p.menu.*c.menuField = popup;
    }
}

}  // namespace dl::menu
