// The level select panel: the level bar, a ten-by-five grid of the 50
// level buttons (only level 1 open on a fresh install) with the best time
// under each unlocked one that has a record, and beside it the
// chosen level's number, mode, field, the level skip and the start button.

#include "data/LevelCatalogue.h"
#include "menus/LevelScreen.h"
#include "menus/MenuScreen.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"

namespace dl::menu {

namespace {

// Progress in three steps of ten levels; each part reaches further.
void buildLevelBar(Scene& s, LevelScreen& ls, GameObject* panel) {
    marker(s, "LevelBarBack", panel, {40, 136, 790, 24}, kDim);
    GameObject** parts[] = {&ls.LevelPart1, &ls.LevelPart2, &ls.LevelPart3};
    const char* spans[] = {"Levels 1-10", "Levels 11-20", "Levels 21-30"};
    for (int i = 0; i < 3; ++i) {
        const UiRect r{40, 136, 263.f * static_cast<float>(i + 1), 24};
        *parts[i] = marker(s, "LevelPart" + std::to_string(i + 1), panel, r, kGold, false);
        kit::text(s, "LevelPartLabel", *parts[i], r, spans[i], 18);
    }
}

// Each button has the level's best time under it, once there is one.
void buildLevelGrid(Scene& s, LevelScreen& ls, GameObject* panel) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string level = std::to_string(n);
        const float x = 40 + 79 * static_cast<float>((n - 1) % 10), y = 176 + 80 * static_cast<float>((n - 1) / 10);
        Button* b = kit::button(s, "Level" + level, panel, {x, y, 70, 56}, level, &ls, "levelNumber", n);
        b->interactable = n == 1;
        ls.levels.push_back(&b->gameObject());
        Text* best = kit::text(s, "LevelBest" + level, panel, {x - 4, y + 57, 78, 21}, "", 17);
        best->color = kGold;
        best->gameObject().setActive(false);
        ls.bestTimes.push_back(best);
    }
}

struct ModeLabels {
    GameObject* LevelScreen::*title;
    GameObject* LevelScreen::*detail;
    const char* name;
    const char* text;
    const char* detailText;
};
constexpr ModeLabels kModes[] = {
    {&LevelScreen::Classictxt, &LevelScreen::ClassictxtD, "Classic", "Classic",
     "Four rivals. First over the line wins."},
    {&LevelScreen::TimeTrialtxt, &LevelScreen::TimeTrialtxtD, "TimeTrial", "Time Trial",
     "Four rivals and 90 seconds on the clock."},
    {&LevelScreen::OnevsOnetxt, &LevelScreen::OnevsOnetxtD, "OnevsOne", "One vs One",
     "One rival, one winner."},
    {&LevelScreen::Eliminationtxt, &LevelScreen::EliminationtxtD, "Elimination", "Elimination",
     "Four rivals, 90 seconds: be in front when it counts."},
};

GameObject* hidden(Text* t) {
    t->gameObject().setActive(false);
    return &t->gameObject();
}

// The chosen level: number, mode and field (the meter's second and third
// bars stand for a full field), then skip and start.
void buildLevelInfo(Scene& s, LevelScreen& ls, MenuScreen& m, GameObject* panel) {
    GameObject* info = kit::panel(s, "LevelInfo", panel, {860, 136, 380, 440}, kDim);
    caption(s, "LevelCaption", info, {880, 148, 140, 44}, "Level", 30);
    ls.LevelNumbertxt = caption(s, "LevelNumbertxt", info, {1020, 148, 120, 44}, "-", 32);
    for (const ModeLabels& mode : kModes) {
        const std::string name = mode.name;
        ls.*mode.title = hidden(caption(s, name + "txt", info, {880, 200, 300, 44}, mode.text, 32));
        ls.*mode.detail = hidden(caption(s, name + "txtD", info, {880, 248, 340, 80}, mode.detailText, 20));
    }
    ls.FivePlayer = hidden(caption(s, "FivePlayer", info, {880, 336, 340, 36}, "5 racers", 24));
    ls.TwoPlayer = hidden(caption(s, "TwoPlayer", info, {880, 336, 340, 36}, "2 racers", 24));
    marker(s, "firstbr", info, {880, 380, 100, 16}, kGold);
    ls.secondbr = marker(s, "secondbr", info, {990, 380, 100, 16}, kGold);
    ls.thirdbr = marker(s, "thirdbr", info, {1100, 380, 100, 16}, kGold);
    ls.SkipLevelBtn =
        &kit::button(s, "SkipLevelBtn", info, {880, 410, 340, 56}, "Skip a level: 2500 coins", &ls, "SkipLevel")
             ->gameObject();
    ls.SkipLevelBtn->setActive(false);
    // Closed until a level is chosen; the screen opens it (a fresh install has none).
    ls.StartBtn = kit::button(s, "StartBtn", info, {880, 490, 340, 72}, "Start", &ls, "loadScene");
    ls.StartBtn->interactable = false;
    m.level2hand = pointer(s, "level2hand", info, {1190, 204, 44, 44});
    m.level3hand = pointer(s, "level3hand", info, {1192, 500, 44, 52});
}

}  // namespace

// The controller sits on the panel: it sets the panel up when it first opens.
void buildLevelSelect(MenuParts& p) {
    Scene& s = p.s;
    // Opaque: the garage's bike behind would show through the grid.
    GameObject* panel = kit::panel(s, "LevelScr", p.ui, {0, 64, 1280, 656}, kDialog, false);
    p.menu.LevelScr = panel;
    auto* ls = panel->addComponent<LevelScreen>();
    ls->CoinsTxt = p.menu.CoinsTxt;
    caption(s, "LevelTitle", panel, {40, 76, 500, 50}, "Select a level", 40);
    caption(s, "UnlockedCaption", panel, {560, 82, 180, 40}, "Unlocked:");
    ls->levelidentity = caption(s, "levelidentity", panel, {740, 82, 80, 40}, "0", 30);
    buildLevelBar(s, *ls, panel);
    buildLevelGrid(s, *ls, panel);
    // At level 1's top right corner: clear of level 2's middle, which takes
    // presses once a first session's win has opened it.
    p.menu.level1hand = pointer(s, "level1hand", panel, {96, 166, 40, 40});
    kit::button(s, "LevelBackBtn", panel, {40, 600, 200, 60}, "Back", nullptr, "");
    // The panel fills the window; the title, the bar and the grid keep
    // together at the left edge, the chosen level's panel at the right.
    kit::anchor(panel, Anchor::Stretch, Anchor::Stretch);
    for (GameObject* o : panel->children()) anchorAll(o, Anchor::Start, Anchor::Centre);
    buildLevelInfo(s, *ls, p.menu, panel);
}

}  // namespace dl::menu
