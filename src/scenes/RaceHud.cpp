#include "scenes/RaceHud.h"

#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "platform/engine/Engine.h"
#include "opponents/Ostrel_AI.h"
#include "race/FinishFlourish.h"
#include "race/FinishLine_Ostrel.h"
#include "race/Pause.h"
#include "race/PlaceCallout.h"
#include "race/WrongWay.h"
#include "race/RaceGauges.h"
#include "race/RunArchive.h"
#include "race/RiderGaps.h"
#include "race/StartLights.h"
#include "race/TrackMap.h"
#include "scenes/SceneKit.h"

namespace dl {

namespace {

constexpr Vec4 kPanel{0.05f, 0.06f, 0.09f, 0.85f};
constexpr Vec4 kGauge{0.2f, 0.22f, 0.26f, 0.75f};  // a bar's empty track, seen on day and night skies
constexpr Vec4 kGold{1.f, 0.85f, 0.1f, 1.f};
constexpr Vec4 kGantry{0.04f, 0.04f, 0.05f, 0.9f};
// Behind the HUD's small labels and the map: dark enough that white text
// reads over a day sky and over a night city's lit windows alike, light
// enough to leave the world in sight.
constexpr Vec4 kPlate{0.02f, 0.03f, 0.05f, 0.62f};
// The finish banner lies above the rest of the race screen; the loading
// overlay above it; the pause panel above that, so the way out of a pause
// is never covered.
constexpr int kBannerOrder = 50;
constexpr int kFlourishOrder = kBannerOrder - 1;  // the finish flourish comes with a banner, beside it
constexpr int kLoadingOrder = 100;
constexpr int kPauseOrder = kLoadingOrder + 1;

// Places on the 1280x720 canvas. The driving controls own the bottom
// corners (up to x 360 on the left, from x 960 on the right, from y 385 at
// the right edge), so the gauges sit in the bottom middle and the map high
// on the right. The chase camera puts the player's bike in the middle, its
// wheels down to 88 % of the screen's height at rest in any window shape
// (higher once moving), so the speed sits on a small plate on the bottom
// edge, under the bike.
constexpr UiRect kSpeedPlate{560, 654, 160, 60};
constexpr UiRect kSpeed{566, 655, 92, 42};
constexpr UiRect kSpeedUnit{660, 668, 56, 24};
constexpr UiRect kSpeedBar{572, 700, 136, 6};
// The nitro reserve on its own plate right of the speed, clear of the
// driving controls (from x 960).
constexpr UiRect kNitroPlate{728, 654, 112, 60};
constexpr UiRect kNitroLabel{736, 662, 96, 28};
constexpr UiRect kNitroBar{740, 698, 88, 8};
// The racers' column at the top left (its height follows the rows shown),
// and the checkpoint place, the coins and the map at the right.
constexpr UiRect kRacersPlate{12, 8, 204, 252};
constexpr UiRect kMapPlate{1008, 108, 260, 264};
constexpr UiRect kLap{540, 88, 200, 28};
constexpr UiRect kProgressBar{500, 120, 280, 10};
constexpr UiRect kMinimap{1096, 204, 160, 160};
// Under the rival rows, above the steering (from y 430).
constexpr UiRect kBoard{16, 262, 330, 104};
// A replay's label stands where the race's buttons would, above the map
// and as wide as its plate.
constexpr UiRect kReplayPlate{1008, 20, 260, 68};
constexpr UiRect kReplayLabel{1016, 26, 244, 56};
// The call-outs, in the middle under the lap and the progress bar, where
// the start gantry stood (they wait for it to go) and above the finish
// banners (the flourish comes with them, the other two are gone by then).
constexpr UiRect kPlaceCallout{460, 140, 360, 56};
constexpr UiRect kWrongWay{460, 200, 360, 48};
constexpr UiRect kFlourish{340, 140, 600, 106};
constexpr float kChequer = 12.f;  // the side of a square of the flourish's bands
// The race's own buttons: in a replay no tap reaches the race, so they go.
constexpr const char* kRaceButtons[] = {"PauseBtn", "ControlGameply", "MirrorCamera", "ResetBtn"};

// A dot of a racer's colour in a light ring, left of its row's label, as
// the racer's dot on the track map.
Image* swatch(Scene& s, const std::string& name, GameObject* parent, float y) {
    GameObject* ring = kit::panel(s, name, parent, {28, y, 16, 16}, {0.95f, 0.95f, 0.95f, 0.9f});
    return kit::panel(s, name + "Dot", ring, {30, y + 2.f, 12, 12}, kGold)->getComponent<Image>();
}

// An elimination has no finish: the one leading at time's up wins.
bool elimination(const Scene& s) { return levelMode(Model::of(s.engine()).progress.level()) == RaceMode::Elimination; }

void buildTopBar(Scene& s, Pause& p, RaceHud& hud) {
    GameObject* ui = hud.root;
    // Made first, so that they lie under what they back.
    hud.racersPlate = kit::panel(s, "RacersPlate", ui, kRacersPlate, kPlate)->getComponent<Image>();
    // The map keeps to the top with the labels above it, one block in a
    // taller window too (by its place alone it would go to the middle).
    kit::anchor(kit::panel(s, "MapPlate", ui, kMapPlate, kPlate), Anchor::End, Anchor::Start);
    p.timer = kit::text(s, "timer", ui, {560, 16, 160, 56}, "00:00", 44);
    kit::text(s, "RacersLabel", ui, {24, 16, 120, 40}, "Racers", 24);
    p.TotalOpponentstxt = kit::text(s, "TotalOpponentstxt", ui, {144, 16, 60, 40}, "0", 32);
    kit::text(s, "PlaceLabel", ui, {24, 64, 120, 40}, "Place", 24);
    hud.playerSwatch = swatch(s, "PlaceColour", ui, 77);
    hud.playerPlace = kit::text(s, "playerposition", ui, {144, 60, 60, 48}, "5", 40);
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const float y = 120.f + 34.f * static_cast<float>(k);
        const std::string n = std::to_string(k + 1);
        hud.rivalRows[i] = kit::object(s, "RivalRow" + n, ui);
        kit::text(s, "RivalLabel" + n, hud.rivalRows[i], {24, y, 120, 30}, "Rival " + n, 20);
        hud.rivalSwatches[i] = swatch(s, "RivalColour" + n, hud.rivalRows[i], y + 8.f);
        hud.rivalPlaces[i] = kit::text(s, "emenyposition" + n, hud.rivalRows[i], {144, y, 60, 30}, n, 22);
    }
    kit::text(s, "CheckpointLabel", ui, {1020, 120, 180, 30}, "Checkpoint", 20);
    hud.checkpointPlace = kit::text(s, "CarPosition", ui, {1200, 116, 56, 36}, "-", 28);
    kit::text(s, "CoinsLabel", ui, {1020, 160, 180, 30}, "Coins", 20);
    hud.coins = kit::text(s, "CoinsTxt", ui, {1200, 156, 56, 36}, "0", 28);
    kit::object(s, "CoinCounter", ui)->addComponent<CoinCounter>()->label = hud.coins;

    p.TimesText = kit::panel(s, "TimesText", ui, {440, 300, 400, 120}, kPanel, false);
    kit::text(s, "TimesUpLabel", p.TimesText, {440, 300, 400, 120}, "Time's Up!", 48);
    p.pauseButton = kit::button(s, "PauseBtn", ui, {1180, 16, 80, 80}, "II", &p, "PauseBtn");
    kit::button(s, "ControlGameply", ui, {1080, 16, 80, 80}, "Ctrl", &p, "ControlGameply");
    kit::button(s, "MirrorCamera", ui, {980, 16, 80, 80}, "Mirror", &p, "MirrorCamera");
    // Back onto the road, in every control scheme (the key R does the same);
    // bound once the driving controls are made.
    hud.resetButton = kit::button(s, "ResetBtn", ui, {880, 16, 80, 80}, "Reset", nullptr, "ResetVehicle");
}

// A bar that fills from the left over a darker track.
Image* bar(Scene& s, const std::string& name, GameObject* parent, UiRect r, Vec4 fill) {
    kit::panel(s, name, parent, r, kGauge);
    auto* img = kit::panel(s, name + "Fill", parent, r, fill)->getComponent<Image>();
    img->fillAmount = 0.f;
    return img;
}

void buildGauges(Scene& s, RaceHud& hud) {
    GameObject* ui = hud.root;
    auto* gauges = kit::object(s, "RaceGauges", ui)->addComponent<RaceGauges>();
    kit::panel(s, "SpeedPlate", ui, kSpeedPlate, kPlate);
    gauges->Speedometer = kit::text(s, "Speedometer", ui, kSpeed, "0", 40);
    gauges->Speedometer->alignment = 2;
    kit::text(s, "SpeedUnit", ui, kSpeedUnit, "km/h", 18)->alignment = 1;
    gauges->SpeedBar = bar(s, "SpeedBar", ui, kSpeedBar, kGold);
    kit::panel(s, "NitroGauge", ui, kNitroPlate, kPlate);
    kit::text(s, "NitroLabel", ui, kNitroLabel, "NITRO", 18);
    gauges->NitroFill = bar(s, "Nitro", ui, kNitroBar, gauges::kNitroReady);
    gauges->LapTxt = kit::text(s, "LapTxt", ui, kLap, "Lap 1/1", 24);
    gauges->ProgressFill = bar(s, "Progress", ui, kProgressBar, kGold);
    hud.gauges = gauges;

    hud.minimap = kit::object(s, "Minimap", ui)->addComponent<TrackMap>();
    hud.minimap->rect = kMinimap;
    hud.minimap->anchor = {Anchor::End, Anchor::Start};
}

// What wins an Elimination, and the gaps to the riders either side.
void buildEliminationBoard(Scene& s, RaceHud& hud) {
    GameObject* board = kit::panel(s, "EliminationBoard", hud.root, kBoard, kPlate, elimination(s));
    const float x = kBoard.x + 12.f, y = kBoard.y;
    kit::text(s, "EliminationGoal", board, {x, y + 6.f, kBoard.w - 24.f, 30}, "Lead when the clock runs out", 20)
        ->color = kGold;
    kit::text(s, "AheadLabel", board, {x, y + 40.f, 80, 28}, "Ahead", 20)->alignment = 1;
    kit::text(s, "BehindLabel", board, {x, y + 70.f, 80, 28}, "Behind", 20)->alignment = 1;
    auto* gaps = board->addComponent<RiderGaps>();
    gaps->AheadTxt = kit::text(s, "AheadTxt", board, {x + 84.f, y + 40.f, 222, 28}, "-", 20);
    gaps->BehindTxt = kit::text(s, "BehindTxt", board, {x + 84.f, y + 70.f, 222, 28}, "-", 20);
    gaps->AheadTxt->alignment = gaps->BehindTxt->alignment = 1;
    hud.riderGaps = gaps;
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

// The counter panel is a gantry of five lights with a "GO!" under it; the
// start lights on it run the countdown once the controller shows it.
void buildStartGantry(Scene& s, Pause& p, RaceHud& hud) {
    p.CounterPanel = kit::panel(s, "CounterPanel", hud.root, {470, 140, 340, 92}, kGantry, false);
    auto* lights = p.CounterPanel->addComponent<StartLights>();
    GameObject** quads[] = {&p.Quad1, &p.Quad2, &p.Quad3, &p.Quad4, &p.Quad5};
    for (int i = 0; i < 5; ++i) {
        *quads[i] = kit::panel(s, "Quad" + std::to_string(i + 1), p.CounterPanel,
                               {486.f + 64.f * static_cast<float>(i), 160, 52, 52}, start_lights::kUnlit, false);
        lights->Lights.push_back(*quads[i]);
    }
    lights->GoText = kit::text(s, "GoTxt", p.CounterPanel, {440, 236, 400, 110}, "GO!", 96);
    lights->GoText->color = start_lights::kGreen;
    lights->GoText->gameObject().setActive(false);
    lights->LightBeep = kit::audio(s, "LightBeep", p.CounterPanel, "start_beep", false, false);
    lights->GoBeep = kit::audio(s, "GoBeep", p.CounterPanel, "start_go", false, false);
    hud.startLights = lights;
}

void buildStartPanels(Scene& s, Pause& p, RaceHud& hud) {
    p.TransparentPanel = kit::panel(s, "TransparentPanel", hud.root, {0, 0, 1280, 720}, {0.f, 0.f, 0.f, 0.4f}, false);
    // Between the steering on the left and the pedals on the right.
    p.InstructionPanel = kit::panel(s, "InstructionPanel", hud.root, {370, 110, 540, 420}, kPanel, false);
    kit::text(s, "InstructionText", p.InstructionPanel, {390, 130, 500, 290},
              std::string("Arrows or WASD to drive\nSpace to drift, Shift for nitro\nR to get back on the road\n\n") +
                  (elimination(s) ? "Lead when the clock runs out!" : "Beat the others to the finish!"),
              28);
    Button* ok = kit::button(s, "InstructionOkBtn", p.InstructionPanel, {490, 440, 300, 70}, "OK", nullptr, "");
    ok->setActiveOnClick = {{p.InstructionPanel, false}, {p.TransparentPanel, false}};
    buildStartGantry(s, p, hud);
}

// A strip across the screen on a canvas of its own, above the rest of the HUD.
GameObject* banner(Scene& s, const char* name, GameObject* parent, const char* text, Vec4 colour) {
    GameObject* strip = kit::panel(s, name, parent, {0, 250, 1280, 120}, {0.f, 0.f, 0.f, 0.55f}, false);
    strip->addComponent<Canvas>()->sortingOrder = kBannerOrder;
    kit::text(s, "Label", strip, {240, 250, 800, 120}, text, 72)->color = colour;
    return strip;
}

// Made in every race, so that a replay's scene holds the same objects as
// the race it re-runs; shown, with the buttons hidden, in a replay alone.
void buildReplayBadge(Scene& s, RaceHud& hud) {
    const auto* archive = s.engine().service<RunArchive>();
    const bool replay = archive && archive->replay;
    GameObject* plate = kit::panel(s, "ReplayBadge", hud.root, kReplayPlate, kPlate, replay);
    kit::anchor(plate, Anchor::End, Anchor::Start);
    Text* label = kit::text(s, "ReplayLabel", plate, kReplayLabel, replayLabel(1, false), 36);
    label->color = kGold;
    kit::anchor(&label->gameObject(), Anchor::End, Anchor::Start);
    if (!replay) return;
    for (const char* name : kRaceButtons)
        if (GameObject* o = s.findByName(name)) o->setActive(false);
}

// --- the call-outs ---

void buildPlaceCallout(Scene& s, Pause& p, RaceHud& hud) {
    auto* callout = kit::object(s, "PlaceCallout", hud.root)->addComponent<PlaceCallout>();
    GameObject* plate = kit::panel(s, "PlaceCalloutPlate", &callout->gameObject(), kPlaceCallout, kPlate, false);
    callout->Plate = plate->getComponent<Image>();
    callout->Label = kit::text(s, "PlaceCalloutText", plate, kPlaceCallout, "", 40);
    callout->Gantry = p.CounterPanel;
    callout->UpBlip = kit::audio(s, "PlaceUpBlip", &callout->gameObject(), "place_up", false, false);
    callout->DownBlip = kit::audio(s, "PlaceDownBlip", &callout->gameObject(), "place_down", false, false);
    hud.placeCallout = callout;
}

void buildWrongWay(Scene& s, RaceHud& hud) {
    auto* warning = kit::object(s, "WrongWay", hud.root)->addComponent<WrongWay>();
    GameObject* plate = kit::panel(s, "WrongWayPlate", &warning->gameObject(), kWrongWay, kPlate, false);
    warning->Plate = plate->getComponent<Image>();
    warning->Label = kit::text(s, "WrongWayText", plate, kWrongWay, "WRONG WAY", 36);
    warning->Label->color = wrong_way::kColour;
    hud.wrongWay = warning;
}

// On a canvas of its own just under the banners', so it lies over the rest
// of the HUD as they do.
void buildFinishFlourish(Scene& s, RaceHud& hud) {
    GameObject* holder = kit::object(s, "FinishFlourish", hud.root);
    holder->addComponent<Canvas>()->sortingOrder = kFlourishOrder;
    auto* flourish = holder->addComponent<FinishFlourish>();
    flourish->line = s.findObjectOfType<FinishLine_Ostrel>();
    flourish->Banners = {hud.winText, hud.failText};
    GameObject* shown = kit::panel(s, "FinishFlourishPlate", holder, kFlourish, kPlate, false);
    flourish->Shown = shown;
    const int perBand = static_cast<int>(kFlourish.w / kChequer);
    for (float y : {kFlourish.y, kFlourish.y + kFlourish.h - kChequer})
        for (int k = 0; k < perBand; ++k) {
            const UiRect r{kFlourish.x + kChequer * static_cast<float>(k), y, kChequer, kChequer};
            const std::string name = "FinishChequer" + std::to_string(flourish->Squares.size());
            flourish->Squares.push_back(kit::panel(s, name, shown, r, finish_flourish::kDark)->getComponent<Image>());
        }
    const float x = kFlourish.x, y = kFlourish.y + kChequer;
    flourish->Title = kit::text(s, "FinishFlourishTitle", shown, {x, y + 2.f, kFlourish.w, 54}, "FINISH!", 52);
    flourish->Title->color = finish_flourish::kGold;
    flourish->Place = kit::text(s, "FinishFlourishPlace", shown, {x, y + 56.f, kFlourish.w, 24}, "", 22);
    hud.finishFlourish = flourish;
}

void buildCallouts(Scene& s, Pause& p, RaceHud& hud) {
    buildPlaceCallout(s, p, hud);
    buildWrongWay(s, hud);
    buildFinishFlourish(s, hud);
}

}  // namespace

RaceHud buildRaceHud(Scene& s, Pause& p) {
    RaceHud hud;
    hud.root = &kit::canvas(s, "RaceCanvas")->gameObject();
    buildTopBar(s, p, hud);
    buildGauges(s, hud);
    buildEliminationBoard(s, hud);
    buildPausePanel(s, p, hud);
    buildStartPanels(s, p, hud);
    hud.winText = banner(s, "WinTxt", hud.root, "You Win!", kGold);
    hud.failText = banner(s, "FailTxt", hud.root, "You Lose!", {0.95f, 0.3f, 0.25f, 1});
    buildCallouts(s, p, hud);
    return hud;
}

void followRacers(Scene& s, RaceHud& hud, const RaceVehicles& v, GameObject* bike,
                  std::span<const Vec4, 5> bikeColours, std::span<const Vec4, 4> rivalColours) {
    std::vector<GameObject*> racers = v.playerBikes;
    std::vector<Vec4> colours(bikeColours.begin(), bikeColours.begin() + static_cast<std::ptrdiff_t>(racers.size()));
    for (std::size_t k = 0; k < 4; ++k) {
        racers.push_back(v.opponents[k]);
        colours.push_back(rivalColours[k]);
        if (hud.rivalSwatches[k]) hud.rivalSwatches[k]->color = rivalColours[k];
    }
    for (std::size_t i = 0; i < v.playerBikes.size(); ++i)
        if (v.playerBikes[i] == bike && hud.playerSwatch) hud.playerSwatch->color = bikeColours[i];

    if (hud.startLights) hud.startLights->Racers = racers;
    if (hud.gauges) hud.gauges->Bike = bike;
    if (hud.wrongWay) hud.wrongWay->tracker = bike ? bike->getComponent<Ostrel_AI>() : nullptr;
    if (hud.minimap) {
        hud.minimap->Racers = racers;
        hud.minimap->colours = colours;
    }
    auto* rows = kit::object(s, "RivalRows", hud.root)->addComponent<RivalRows>();
    rows->Rows.assign(hud.rivalRows.begin(), hud.rivalRows.end());
    rows->Rivals.assign(v.opponents.begin(), v.opponents.end());
    rows->Plate = hud.racersPlate;
}

void finishRaceHud(Scene& s, Pause& p, RaceHud& hud) {
    if (hud.resetButton) {
        hud.resetButton->onClick.target = p.mobileButtons;
        if (!p.mobileButtons) hud.resetButton->gameObject().setActive(false);
    }
    buildReplayBadge(s, hud);
    p.LoadingPanl = kit::canvas(s, "LoadingPanl", kLoadingOrder, false);
    GameObject* overlay = &p.LoadingPanl->gameObject();
    kit::panel(s, "LoadingBackground", overlay, {0, 0, 1280, 720}, {0.02f, 0.02f, 0.03f, 1.f});
    kit::text(s, "LoadingLabel", overlay, {440, 320, 400, 80}, "Loading...", 40);
}

std::string replayLabel(int speed, bool paused) {
    // "II" as on the race's own pause button.
    return paused ? "REPLAY II" : "REPLAY \u00d7" + std::to_string(speed);
}

void showReplaySpeed(Scene& s, int speed, bool paused) {
    GameObject* o = s.findByName("ReplayLabel");
    if (auto* label = o ? o->getComponent<Text>() : nullptr) label->text = replayLabel(speed, paused);
}

void CoinCounter::update() {
    if (!label) return;
    // The text only changes with the balance (or when something else wrote over it).
    const int coins = Model::of(engine()).wallet.balance();
    if (coins == shownCoins_ && label->text == shownText_) return;
    shownCoins_ = coins;
    shownText_ = std::to_string(coins);
    label->text = shownText_;
}

void RivalRows::start() {
    int shown = 0;
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        const GameObject* rival = k < Rivals.size() ? Rivals[k] : nullptr;
        const bool racing = rival && rival->activeInHierarchy();
        if (Rows[k]) Rows[k]->setActive(racing);
        shown += racing ? 1 : 0;
    }
    // The plate ends under the last row shown (the rows are 34 apart, the
    // first at 120): no empty dark box under a one vs one's single rival.
    if (Plate) Plate->rect.h = kRacersPlate.h - 34.f * static_cast<float>(4 - shown);
}

}  // namespace dl
