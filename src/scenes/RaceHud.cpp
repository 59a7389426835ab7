#include "scenes/RaceHud.h"

#include "data/Keys.h"
#include "platform/engine/Engine.h"
#include "race/Pause.h"
#include "scenes/SceneKit.h"

namespace dl {

namespace {

constexpr Vec4 kPanel{0.05f, 0.06f, 0.09f, 0.85f};
constexpr Vec4 kClear{0.f, 0.f, 0.f, 0.f};
constexpr Vec4 kGold{1.f, 0.85f, 0.1f, 1.f};
// The loading overlay lies above the race; the pause panel above it, so the
// way out of a pause is never covered.
constexpr int kLoadingOrder = 100;
constexpr int kPauseOrder = kLoadingOrder + 1;

void buildTopBar(Scene& s, Pause& p, RaceHud& hud) {
    GameObject* ui = hud.root;
    p.timer = kit::text(s, "timer", ui, {560, 16, 160, 56}, "00:00", 44);
    kit::text(s, "RacersLabel", ui, {24, 16, 120, 40}, "Racers", 24);
    p.TotalOpponentstxt = kit::text(s, "TotalOpponentstxt", ui, {144, 16, 60, 40}, "0", 32);
    kit::text(s, "PlaceLabel", ui, {24, 64, 120, 40}, "Place", 24);
    hud.playerPlace = kit::text(s, "playerposition", ui, {144, 60, 60, 48}, "5", 40);
    for (int k = 0; k < 4; ++k) {
        const float y = 120.f + 34.f * static_cast<float>(k);
        kit::text(s, "RivalLabel" + std::to_string(k + 1), ui, {24, y, 120, 30}, "Rival " + std::to_string(k + 1), 20);
        hud.rivalPlaces[static_cast<std::size_t>(k)] =
            kit::text(s, "emenyposition" + std::to_string(k + 1), ui, {144, y, 60, 30}, std::to_string(k + 1), 22);
    }
    kit::text(s, "CheckpointLabel", ui, {1020, 120, 180, 30}, "Checkpoint", 20);
    hud.checkpointPlace = kit::text(s, "CarPosition", ui, {1200, 116, 56, 36}, "-", 28);
    kit::text(s, "CoinsLabel", ui, {1020, 160, 180, 30}, "Coins", 20);
    hud.coins = kit::text(s, "CoinsTxt", ui, {1200, 156, 56, 36}, "0", 28);
    kit::object(s, "CoinCounter", ui)->addComponent<CoinCounter>()->label = hud.coins;

    p.TimesText = kit::panel(s, "TimesText", ui, {440, 300, 400, 120}, kPanel, false);
    kit::text(s, "TimesUpLabel", p.TimesText, {440, 300, 400, 120}, "Time's Up!", 48);
    kit::button(s, "PauseBtn", ui, {1180, 16, 80, 80}, "II", &p, "PauseBtn");
    kit::button(s, "ControlGameply", ui, {1080, 16, 80, 80}, "Ctrl", &p, "ControlGameply");
    kit::button(s, "MirrorCamera", ui, {980, 16, 80, 80}, "Mirror", &p, "MirrorCamera");
}

void buildPausePanel(Scene& s, Pause& p, RaceHud& hud) {
    p.PauseSetting = kit::panel(s, "PauseSetting", hud.root, {390, 160, 500, 400}, kPanel, false);
    p.PauseSetting->addComponent<Canvas>()->sortingOrder = kPauseOrder;
    kit::text(s, "PausedLabel", p.PauseSetting, {390, 180, 500, 60}, "Paused", 44);
    Button* resume = kit::button(s, "ResumeBtn", p.PauseSetting, {490, 260, 300, 70}, "Resume", &p, "ResumeBtn");
    resume->setActiveOnClick.push_back({p.PauseSetting, false});
    kit::button(s, "RestartBtn", p.PauseSetting, {490, 350, 300, 70}, "Restart", &p, "RestartBtn");
    kit::button(s, "MenuBtn", p.PauseSetting, {490, 440, 300, 70}, "Menu", &p, "MenuBtn");
    // The pause button shows the panel as well as slowing time.
    if (auto* pauseBtn = s.findByName("PauseBtn")->getComponent<Button>())
        pauseBtn->setActiveOnClick.push_back({p.PauseSetting, true});
}

void buildStartPanels(Scene& s, Pause& p, RaceHud& hud) {
    p.TransparentPanel = kit::panel(s, "TransparentPanel", hud.root, {0, 0, 1280, 720}, {0.f, 0.f, 0.f, 0.4f}, false);
    p.InstructionPanel = kit::panel(s, "InstructionPanel", hud.root, {290, 120, 700, 480}, kPanel, false);
    kit::text(s, "InstructionText", p.InstructionPanel, {310, 150, 660, 300},
              "Arrows or WASD to drive, Space to drift,\nShift for nitro, R to get back on the road.\nBeat the others to the finish!", 28);
    Button* ok = kit::button(s, "InstructionOkBtn", p.InstructionPanel, {490, 500, 300, 70}, "OK", nullptr, "");
    ok->setActiveOnClick = {{p.InstructionPanel, false}, {p.TransparentPanel, false}};

    p.CounterPanel = kit::panel(s, "CounterPanel", hud.root, {490, 200, 300, 120}, kClear, false);
    GameObject** quads[] = {&p.Quad1, &p.Quad2, &p.Quad3, &p.Quad4, &p.Quad5};
    for (int i = 0; i < 5; ++i)
        *quads[i] = kit::panel(s, "Quad" + std::to_string(i + 1), p.CounterPanel,
                               {500.f + 58.f * static_cast<float>(i), 230, 48, 48}, kGold, false);
}

GameObject* banner(Scene& s, const char* name, GameObject* parent, const char* text, Vec4 colour) {
    Text* t = kit::text(s, name, parent, {390, 250, 500, 100}, text, 56);
    t->color = colour;
    t->gameObject().setActive(false);
    return &t->gameObject();
}

}  // namespace

RaceHud buildRaceHud(Scene& s, Pause& p) {
    RaceHud hud;
    hud.root = &kit::canvas(s, "RaceCanvas")->gameObject();
    buildTopBar(s, p, hud);
    buildPausePanel(s, p, hud);
    buildStartPanels(s, p, hud);
    hud.winText = banner(s, "WinTxt", hud.root, "You Win!", kGold);
    hud.failText = banner(s, "FailTxt", hud.root, "You Lose!", {0.95f, 0.3f, 0.25f, 1});
    return hud;
}

void finishRaceHud(Scene& s, Pause& p, RaceHud& hud) {
    // Back onto the road, in every control scheme (the key R does the same).
    if (p.mobileButtons)
        kit::button(s, "ResetBtn", hud.root, {880, 16, 80, 80}, "Reset", p.mobileButtons, "ResetVehicle");
    p.LoadingPanl = kit::canvas(s, "LoadingPanl", kLoadingOrder, false);
    GameObject* overlay = &p.LoadingPanl->gameObject();
    kit::panel(s, "LoadingBackground", overlay, {0, 0, 1280, 720}, {0.02f, 0.02f, 0.03f, 1.f});
    kit::text(s, "LoadingLabel", overlay, {440, 320, 400, 80}, "Loading...", 40);
}

void CoinCounter::update() {
    if (!label) return;
    // The text only changes with the balance (or when something else wrote over it).
    const int coins = prefs().getInt(keys::coins);
    if (coins == shownCoins_ && label->text == shownText_) return;
    shownCoins_ = coins;
    shownText_ = std::to_string(coins);
    label->text = shownText_;
}

}  // namespace dl
