// The "Menu" scene: the menu controller and its helpers (ads, consent,
// rating, sharing), the garage backdrop, and the panels in drawing order:
// main panel, level select, settings, language, ad console, rating, quit;
// then the consent popups on a canvas above them all. The buttons that only
// open and close panels are linked last, once every panel exists.

#include "ads/AdsManager.h"
#include "ads/admobdemo.h"
#include "menus/MenuScreen.h"
#include "menus/RateUs.h"
#include "menus/ShareAndRate.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace dl {

namespace menu {

Text* caption(Scene& s, std::string name, GameObject* parent, UiRect r, std::string content, int fontSize) {
    Text* t = kit::text(s, std::move(name), parent, r, std::move(content), fontSize);
    t->alignment = 1;
    return t;
}

// Callers rely on the panel having an Image: pointer sets its sprite, and the garage's bars set
// its fill amount.
GameObject* marker(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 colour, bool active) {
    return kit::panel(s, std::move(name), parent, r, colour, active);
}

// The text is a child object named "Label"; a button without one comes back unchanged. Returning
// the button lets a call wrap straight around kit::button.
Button* labelSize(Button* b, int fontSize) {
    if (GameObject* label = b->gameObject().findChild("Label")) label->getComponent<Text>()->fontSize = fontSize;
    return b;
}

Button* toolButton(Scene& s, std::string name, GameObject* parent, UiRect r, std::string label, Component* target,
                   std::string method) {
    Button* b = labelSize(kit::button(s, std::move(name), parent, r, std::move(label), target, std::move(method)),
                          kToolFontSize);
    b->color = kToolFill;
    if (GameObject* l = b->gameObject().findChild("Label")) l->getComponent<Text>()->color = kToolText;
    return b;
}

Text* toolCaption(Scene& s, std::string name, GameObject* parent, UiRect r) {
    Text* t = caption(s, std::move(name), parent, r, "Test ads", kToolFontSize);
    t->color = kToolText;
    return t;
}

// This reaches only what hangs under `o` at the time of the call; children added later keep their
// own anchor. The level select uses this: it anchors its parts to the left, then adds the chosen
// level's panel.
void anchorAll(GameObject* o, Anchor x, Anchor y) {
    kit::anchor(o, x, y);
    for (GameObject* child : o->children()) anchorAll(child, x, y);
}

GameObject* pointer(Scene& s, std::string name, GameObject* parent, UiRect r) {
    GameObject* hand = marker(s, std::move(name), parent, r, {1.f, 1.f, 1.f, 1.f});
    hand->getComponent<Image>()->sprite = "hand";
    return hand;
}

namespace {

// The coin balance stays on screen above every panel.
void buildTopBar(MenuParts& p) {
    // Children are placed on the canvas, not relative to their parent: the icon's 902 is 12 inside
    // the bar's left edge at 890. The bar ends at 60, above the panels that start at 64.
    GameObject* bar = kit::panel(p.s, "TopBar", p.ui, {890, 8, 382, 52}, kPanel);
    marker(p.s, "CoinsIcon", bar, {902, 16, 36, 36}, kGold);
    Text* coins = caption(p.s, "CoinsTxt", bar, {946, 14, 130, 40}, "0", 30);
    // One label serves both components, and buildLevelSelect copies this pointer for the level
    // screen, so the top bar has to be built before it.
    p.menu.CoinsTxt = coins;
    p.admob.coinstxt = coins;
    labelSize(kit::button(p.s, "FreeCoinsBtn", bar, {1080, 12, 186, 44}, "+1000 free", &p.admob, "LudraAdmobCoinsAds"),
              22);
}

void buildMainPanel(MenuParts& p) {
    Scene& s = p.s;
    // The clear fill leaves the turntable behind in view.
    GameObject* panel = kit::panel(s, "MenuScr", p.ui, {0, 64, 1280, 656}, kClear);
    p.menu.MenuScr = panel;
    caption(s, "MenuTitle", panel, {40, 84, 380, 80}, "DUSTLINE", 64);
    caption(s, "MenuSubtitle", panel, {40, 160, 380, 36}, "Quad-bike racing in the dust", 22);
    caption(s, "RacerCaption", panel, {40, 206, 110, 36}, "Racer:");
    p.menu.playerNameSet = caption(s, "playerNameSet", panel, {150, 206, 250, 36}, "");

    // Opening the level select shows an interstitial and drops the banner.
    kit::button(s, "PlayBtn", panel, {40, 256, 360, 80}, "Play", &p.admob, "LudraAdmobLevels");
    // The hand stands 6 right of the Play button and is centred on the same height: 268 + 28 = 256
    // + 40 = 296.
    p.menu.hand2 = pointer(s, "hand2", panel, {406, 268, 56, 56});
    // Buttons with no target and an empty method get their work from linkPanels, which finds them
    // by name, so a rename has to be made there too.
    kit::button(s, "SettingsBtn", panel, {40, 352, 360, 64}, "Settings", nullptr, "");
    // The paired buttons share a row, their labels a smaller size.
    labelSize(kit::button(s, "RateUsBtn", panel, {40, 432, 175, 56}, "Rate us", nullptr, ""), 22);
    // Two widths of 175 and a gap of 10 make 360, so each pair lines up with the full-width
    // buttons.
    labelSize(kit::button(s, "ShareBtn", panel, {225, 432, 175, 56}, "Share", &p.share, "OnAndroidTextSharingClick"), 22);
    labelSize(kit::button(s, "MoreBtn", panel, {40, 504, 175, 56}, "More games", &p.admob, "LudraAdmobAds"), 22);
    labelSize(kit::button(s, "StoreBtn", panel, {225, 504, 175, 56}, "Store page", &p.share, "RateUs"), 22);
    kit::button(s, "QuitBtn", panel, {40, 576, 360, 64}, "Quit", nullptr, "");
    // The garage hangs under this panel, so its buttons and figures hide with the menu, while the
    // bikes on the turntable are separate objects.
    buildGarage(p, panel);
}

// Every button that opens or closes a panel of another builder.
void linkPanels(MenuParts& p) {
    const MenuScreen& m = p.menu;
    // The names here have to match those given by the panels' own builders.
    GameObject* rate = p.s.findByName("RatePanel");
    GameObject* console = p.s.findByName("AdConsole");
    // Each entry pairs a panel with the state a press gives it. Play shows the level select and
    // hides the menu, and its back button does the reverse. Entries with a single panel open it on
    // top and leave the one below active.
    const std::pair<const char*, std::vector<std::pair<GameObject*, bool>>> links[] = {
        {"PlayBtn", {{m.LevelScr, true}, {m.MenuScr, false}}},
        {"LevelBackBtn", {{m.LevelScr, false}, {m.MenuScr, true}}},
        {"SettingsBtn", {{m.SettingScr, true}, {m.MenuScr, false}}},
        {"SettingsBackBtn", {{m.SettingScr, false}, {m.MenuScr, true}}},
        {"LanguageBtn", {{m.LanguageScr, true}}},
        {"AdConsoleBtn", {{console, true}}},
        {"RateUsBtn", {{rate, true}}},
        {"QuitBtn", {{m.QuitScr, true}}},
    };
    // Every name in the table must belong to a button already built, since the result is used at
    // once. Some of them lie in panels that start inactive, such as LevelBackBtn in the level
    // select.
    for (const auto& [button, switches] : links)
        p.s.findByName(button)->getComponent<Button>()->setActiveOnClick = switches;
}

}  // namespace
}  // namespace menu

void buildMenuScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    auto* screen = kit::object(s, "MenuController")->addComponent<MenuScreen>();
    // Index 0 matches the garage, which builds the first bike and its figures panel as the active
    // ones.
    screen->selectedIndex = 0;
    // The parts hold references, so the components are created right here, in the order listed,
    // and the builders can bind buttons to them. The canvas pointer stays null until it is set
    // below.
    menu::MenuParts p{s,
                      *screen,
                      *kit::object(s, "AdsManager")->addComponent<AdsManager>(),
                      *kit::object(s, "admobdemo")->addComponent<admobdemo>(),
                      *kit::object(s, "RateUs")->addComponent<RateUs>(),
                      *kit::object(s, "ShareAndRate")->addComponent<ShareAndRate>()};
    screen->backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "menu_music", true, true);
    // The backdrop needs no canvas: its objects stand in the world, and it only fills the menu's
    // list of bikes.
    menu::buildMenuBackdrop(p);

    // Has to be set before the panel builders run, as they hang their panels under it.
    p.ui = &kit::canvas(s, "MenuCanvas")->gameObject();
    menu::buildTopBar(p);
    menu::buildMainPanel(p);
    menu::buildLevelSelect(p);
    menu::buildSettings(p);
    menu::buildLanguagePanel(p);
    menu::buildAdConsole(p);
    menu::buildRatePanel(p);
    // The dialog comes back inactive; the link on QuitBtn is what opens it.
    screen->QuitScr = menu::quitDialog(s, "QuitScr", p.ui, p.rate);
    menu::buildConsentPopups(p);
    menu::linkPanels(p);
    addSaveWarning(s);
}

}  // namespace dl
