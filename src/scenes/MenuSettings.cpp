// The settings panel (music, sound, graphics, name, controls, the ghost of
// the best run, the way to the language panel and the privacy page, and at
// its foot the ad test tools: the banner and the ad console),
// the language panel drawn over it, and the ad test console.

#include "ads/AdsManager.h"
#include "ads/admobdemo.h"
#include "menus/GhostSetting.h"
#include "menus/MenuScreen.h"
#include "menus/RateUs.h"
#include "platform/engine/Engine.h"
#include "platform/locale/LanguagePanel.h"
#include "platform/locale/Languages.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"

namespace dl::menu {

namespace {

// Indexed directly by the engine's quality number in buildQuality, with no bounds check, so the
// order must follow the levels from 0 and there must be a name for each of Engine::kQualityLevels.
constexpr const char* kQualityNames[] = {"Too Low", "Low", "Medium", "High", "Ultra"};
// The position is the number handed to ControlerNumber, so reordering these names changes which
// scheme a button selects.
constexpr const char* kSchemes[] = {"Buttons", "Tilt", "Wheel", "Joystick"};

// Returns the label's GameObject, not its Text, because the controllers switch these words on and
// off whole. An ON and OFF pair is given the same rectangle, so just one of the two may be active
// or they print over each other.
GameObject* state(Scene& s, std::string name, GameObject* parent, UiRect r, std::string word, Vec4 colour,
                  bool active) {
    Text* t = kit::text(s, std::move(name), parent, r, std::move(word), 26);
    t->color = colour;
    t->gameObject().setActive(active);
    return &t->gameObject();
}

void buildToggles(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    MenuScreen& m = p.menu;
    kit::button(s, "MusicBtn", panel, {240, 150, 220, 56}, "Music", &m, "MusicBtn");
    // The flags here only set what shows when the panel is built: music starts with OFF visible,
    // sound with ON.
    m.MusicON = state(s, "MusicON", panel, {470, 150, 90, 56}, "ON", kOn, false);
    m.MusicOFF = state(s, "MusicOFF", panel, {470, 150, 90, 56}, "OFF", kOff, true);
    m.hand1 = pointer(s, "hand1", panel, {560, 150, 56, 56});
    kit::button(s, "SoundBtn", panel, {640, 150, 220, 56}, "Sound", &m, "SoundBtn");
    m.SoundON = state(s, "SoundON", panel, {870, 150, 90, 56}, "ON", kOn, true);
    m.SoundOFF = state(s, "SoundOFF", panel, {870, 150, 90, 56}, "OFF", kOff, false);
    m.hand3 = pointer(s, "hand3", panel, {960, 150, 56, 56});
}

// The slider starts at the quality in effect; moving it applies another.
void buildQuality(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    MenuScreen& m = p.menu;
    caption(s, "QualityCaption", panel, {240, 226, 200, 48}, "Graphics");
    auto* slider = kit::object(s, "QualitySlider", panel)->addComponent<Slider>();
    slider->rect = {450, 236, 340, 28};
    slider->minValue = 0.f;
    // Levels count from 0, so the top of the range is one less than their number. With
    // wholeNumbers set, the slider stops only on values that can serve as a level.
    slider->maxValue = static_cast<float>(Engine::kQualityLevels - 1);
    slider->wholeNumbers = true;
    const int quality = s.engine().quality();
    // Set without notifying, and before the callback is bound, so that building the panel does not
    // itself run GraphicBtn.
    slider->setValueWithoutNotify(static_cast<float>(quality));
    slider->onValueChanged = Binding{&m, "GraphicBtn", std::nullopt};
    m.QualitySlider = slider;
    // Takes its word from the same quality value as the slider, so the two agree from the start.
    m.QualityTxt = kit::text(s, "QualityTxt", panel, {800, 226, 170, 48}, kQualityNames[quality], 26);
    m.hand4 = pointer(s, "hand4", panel, {980, 226, 56, 48});
}

void buildName(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    caption(s, "NameCaption", panel, {240, 296, 200, 48}, "Your name");
    auto* field = kit::object(s, "playerNametxt", panel)->addComponent<InputField>();
    field->rect = {450, 296, 340, 48};
    field->characterLimit = 24;
    // The field has no callback of its own: typing calls nothing in the menu, and only the Save
    // button runs PlayerName.
    p.menu.playerNametxt = field;
    kit::button(s, "PlayerNameBtn", panel, {800, 296, 170, 48}, "Save", &p.menu, "PlayerName");
}

// Scheme i's button carries its "selected" mark in its corner.
void buildControls(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    caption(s, "ControlsCaption", panel, {240, 362, 600, 32}, "Driving controls", 24);
    for (int i = 0; i < 4; ++i) {
        // The columns start at 240, 445, 650 and 855; a button 192 wide leaves a gap of 13 before
        // the next.
        const float x = 240.f + 205.f * static_cast<float>(i);
        Button* b = kit::button(s, "Control" + std::to_string(i) + "Btn", panel, {x, 400, 192, 60}, kSchemes[i],
                                &p.menu, "ControlerNumber", i);
        // Pushed in loop order, so ContBtnON[i] is the mark of scheme i. Places are on the canvas,
        // not relative to the parent, hence the button's own x is added: for i = 1 the mark runs
        // from 613 to 631, inside a button that ends at 637.
        p.menu.ContBtnON.push_back(
            marker(s, "ContBtnON" + std::to_string(i), &b->gameObject(), {x + 168, 406, 18, 18}, kOn, false));
    }
}

// Language gets no target here, while Privacy goes to p.rate instead of the menu controller that
// most of this panel uses.
void buildLinks(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    labelSize(kit::button(s, "LanguageBtn", panel, {240, 484, 262, 56}, "Language", nullptr, ""), 26);
    labelSize(kit::button(s, "PrivacyBtn", panel, {515, 484, 262, 56}, "Privacy policy", &p.rate, "Privacypolicy"), 26);
}

// Beside the links; its controller sits on the panel, so it shows the
// setting as the panel first opens.
void buildGhost(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    auto* ghost = panel->addComponent<GhostSetting>();
    labelSize(kit::button(s, "GhostBtn", panel, {790, 484, 170, 56}, "Ghost", ghost, "GhostBtn"), 26);
    ghost->GhostON = state(s, "GhostON", panel, {970, 484, 90, 56}, "ON", kOn, true);
    ghost->GhostOFF = state(s, "GhostOFF", panel, {970, 484, 90, 56}, "OFF", kOff, false);
}

// The ad test tools at the foot of the card, under a rule, apart from the
// player's settings above and the way back.
void buildTestAds(MenuParts& p, GameObject* panel) {
    Scene& s = p.s;
    // The Back button ends at y 620, so the rule at 636 leaves 16 clear above it.
    marker(s, "TestAdsRule", panel, {240, 636, 820, 2}, kDim);
    toolCaption(s, "TestAdsCaption", panel, {240, 648, 110, 40});
    toolButton(s, "AdConsoleBtn", panel, {360, 648, 160, 40}, "Ad console", nullptr, "");
    // Both banner buttons here call p.admob; the similar ones inside the ad console call p.ads, a
    // different object.
    toolButton(s, "BannerBtn", panel, {530, 648, 170, 40}, "Show banner", &p.admob, "ShowBannerbtn");
    toolButton(s, "RemoveBannerBtn", panel, {710, 648, 190, 40}, "Remove banner", &p.admob, "RemoveBannerbtn");
}

}  // namespace

// The card comes first because each builder parents its widgets to it. The rows run down from y
// 150 to 688 at fixed places, so making one taller means moving those below.
void buildSettings(MenuParts& p) {
    Scene& s = p.s;
    GameObject* panel = kit::card(s, "SettingScr", p.ui, kCardRect, kDialog, false);
    p.menu.SettingScr = panel;
    kit::text(s, "SettingsTitle", panel, {200, 88, 880, 52}, "Settings", 40);
    buildToggles(p, panel);
    buildQuality(p, panel);
    buildName(p, panel);
    buildControls(p, panel);
    buildLinks(p, panel);
    buildGhost(p, panel);
    kit::button(s, "SettingsBackBtn", panel, {760, 556, 220, 64}, "Back", nullptr, "");
    p.menu.hand5 = pointer(s, "hand5", panel, {990, 560, 56, 56});
    buildTestAds(p, panel);
}

void buildLanguagePanel(MenuParts& p) {
    Scene& s = p.s;
    GameObject* panel = kit::card(s, "LanguageScr", p.ui, kCardRect, kDialog, false);
    p.menu.LanguageScr = panel;
    auto* languagePanel = panel->addComponent<LanguagePanel>();
    kit::text(s, "LanguageTitle", panel, {340, 132, 600, 50}, "Language", 40);
    languagePanel->LanguageTxt = kit::text(s, "LanguageTxt", panel, {340, 188, 600, 40}, "", 28);
    // The index in this list does three jobs: it names the button, is the argument of SetLanguage,
    // and is the position of the mark in LanguageON. The three must stay in step.
    const auto all = languages();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int n = static_cast<int>(i);
        // Rows are 66 apart and 56 high. The fifth (n = 4) starts at 514 and ends at 570, just
        // above Close at 580; a sixth would start at 580 and cover it.
        const float y = 250.f + 66.f * static_cast<float>(n);
        Button* b = kit::button(s, "Language" + std::to_string(n) + "Btn", panel, {440, y, 400, 56},
                                std::string(all[i].name), languagePanel, "SetLanguage", n);
        // The 17 centres the mark in its button: 17 above, 22 of mark and 17 below make 56.
        languagePanel->LanguageON.push_back(
            marker(s, "LanguageON" + std::to_string(n), &b->gameObject(), {800, y + 17, 22, 22}, kOn, false));
    }
    p.menu.handLang = pointer(s, "handLang", panel, {850, 250, 56, 56});
    Button* close = kit::button(s, "LanguageCloseBtn", panel, {490, 580, 300, 64}, "Close", nullptr, "");
    // The button switches the panel off by itself, so closing needs no controller method.
    close->setActiveOnClick = {{panel, false}};
}

void buildAdConsole(MenuParts& p) {
    Scene& s = p.s;
    GameObject* panel = kit::card(s, "AdConsole", p.ui, kCardRect, kDialog, false);
    kit::text(s, "AdConsoleTitle", panel, {300, 124, 680, 48}, "Ad test console", 36);
    // p.ads holds both labels, the same object that the console's buttons call.
    p.ads.ConsoleText = kit::text(s, "ConsoleText", panel, {320, 186, 640, 70}, "", 22);
    p.ads.Coinstext = kit::text(s, "Coinstext", panel, {320, 268, 640, 40}, "Coins: 0", 26);
    struct Row {
        const char* name;
        const char* label;
        // Passed on as text, so a misspelt or renamed method is not caught when compiling.
        const char* method;
    };
    const Row rows[] = {
        {"ConsoleInitBtn", "Initialise SDK", "InitializeSdk"},
        {"ConsoleShowBannerBtn", "Show banner", "ShowBanner"},
        {"ConsoleHideBannerBtn", "Hide banner", "HideBanner"},
        {"ConsoleInterstitialBtn", "Interstitial", "ShowInterstitial"},
        {"ConsoleRewardedBtn", "Rewarded video", "ShowRewarded"},
    };
    int k = 0;
    for (const Row& row : rows) {
        // Fills two columns, left to right and then down: k = 3 gives x 650, y 424, and k = 4
        // gives x 330, y 508.
        const UiRect r{330.f + 320.f * static_cast<float>(k % 2), 340.f + 84.f * static_cast<float>(k / 2), 300, 64};
        kit::button(s, row.name, panel, r, row.label, &p.ads, row.method);
        ++k;
    }
    // Stands in the grid's sixth cell (k = 5 gives x 650, y 508), so another entry in rows would
    // land on it unless Close moves.
    Button* close = kit::button(s, "AdConsoleCloseBtn", panel, {650, 508, 300, 64}, "Close", nullptr, "");
    close->setActiveOnClick = {{panel, false}};
}

}  // namespace dl::menu
