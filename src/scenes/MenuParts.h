#pragma once
// The pieces the "Menu" scene is built from, one builder per file: the main
// panel with the garage, the settings and language panels with the ad test
// console, the level select panel, and the dialogs (rating, quit, consent).
// Positions are on the 1280x720 reference canvas.

#include <string>

#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl {

class AdsManager;
class MenuScreen;
class RateUs;
class ShareAndRate;
class admobdemo;

namespace menu {

inline constexpr Vec4 kPanel{0.05f, 0.06f, 0.09f, 0.88f};
// Dialogs that open over other panels hide what lies under them.
inline constexpr Vec4 kDialog{0.08f, 0.09f, 0.13f, 1.f};
inline constexpr Vec4 kClear{0.f, 0.f, 0.f, 0.f};
inline constexpr Vec4 kGold{1.f, 0.85f, 0.1f, 1.f};
inline constexpr Vec4 kOn{0.3f, 0.85f, 0.35f, 1.f};
inline constexpr Vec4 kOff{0.9f, 0.3f, 0.25f, 1.f};
inline constexpr Vec4 kDim{0.18f, 0.19f, 0.23f, 1.f};
// The first start's settings, language and consent cards, and the ad
// console opened from the settings, share this place: the top one hides
// the others whole.
inline constexpr UiRect kCardRect{200, 76, 880, 628};

// The components of the scene, made first so that every panel can bind to them.
struct MenuParts {
    Scene& s;
    MenuScreen& menu;
    AdsManager& ads;
    admobdemo& admob;
    RateUs& rate;
    ShareAndRate& share;
    GameObject* ui = nullptr;  // the menu canvas
};

// A left-aligned label.
Text* caption(Scene& s, std::string name, GameObject* parent, UiRect r, std::string content, int fontSize = 26);
// A small image marking a choice or pointing the way, coloured `colour`.
GameObject* marker(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 colour, bool active = true);
// Sets the font size of a button's label; returns the button.
Button* labelSize(Button* b, int fontSize);
// Sets the anchor of `o` and everything under it (a block that keeps together).
void anchorAll(GameObject* o, Anchor x, Anchor y);
// The first-start pointer graphic.
GameObject* pointer(Scene& s, std::string name, GameObject* parent, UiRect r);

// The developer's ad test tools share the screens with the player's
// controls, so they look like none of them: small, flat and grey under a
// dim "Test ads" caption, kept in a group of their own.
inline constexpr Vec4 kToolFill{0.2f, 0.21f, 0.25f, 1.f};
inline constexpr Vec4 kToolText{0.7f, 0.72f, 0.76f, 1.f};
inline constexpr int kToolFontSize = 18;
Button* toolButton(Scene& s, std::string name, GameObject* parent, UiRect r, std::string label, Component* target,
                   std::string method);
Text* toolCaption(Scene& s, std::string name, GameObject* parent, UiRect r);

// MenuGarage.cpp: the floor and the turntable with the five models, and the
// garage on the main panel: paging, buy and select, each bike's figures.
void buildMenuBackdrop(MenuParts& p);
void buildGarage(MenuParts& p, GameObject* mainPanel);
// MenuSettings.cpp: the settings panel, the language panel, the ad console.
void buildSettings(MenuParts& p);
void buildLanguagePanel(MenuParts& p);
void buildAdConsole(MenuParts& p);
// MenuLevels.cpp: the level select panel and its controller.
void buildLevelSelect(MenuParts& p);
// MenuDialogs.cpp: the rating panel, and the consent popups on a canvas of
// their own above everything else.
void buildRatePanel(MenuParts& p);
void buildConsentPopups(MenuParts& p);
// The quit confirmation, inactive: "yes" quits (and reports the play time),
// "no" closes it. The ending scene has one too.
GameObject* quitDialog(Scene& s, std::string name, GameObject* parent, RateUs& rate);

}  // namespace menu
}  // namespace dl
