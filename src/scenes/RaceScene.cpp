// The "Race" scene: the race controller with every object it switches, the
// vehicles, the finish and the race screen. Everything a level may switch
// on (scenery, track directions, tracks) starts inactive.

#include "platform/engine/Engine.h"
#include "platform/vehicles/MobileControls.h"
#include "platform/vehicles/VehicleCamera.h"
#include "platform/vehicles/VehicleController.h"
#include "race/Pause.h"
#include "race/Player.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace dl {

namespace {

constexpr Vec4 kPanelColor{0.05f, 0.06f, 0.09f, 0.85f};
constexpr Vec4 kClear{0.f, 0.f, 0.f, 0.f};

struct TrackSetObjects {
    GameObject* direction;
    std::vector<GameObject*> tracks;
};

TrackSetObjects trackSet(Scene& s, const std::string& name) {
    TrackSetObjects out{kit::object(s, name + "Mode", nullptr, false), {}};
    for (int v = 0; v < 4; ++v) out.tracks.push_back(kit::object(s, name + std::to_string(v), nullptr, false));
    return out;
}

GameObject* vehicle(Scene& s, const std::string& name, const std::string& tag, bool canControl) {
    GameObject* v = kit::object(s, name);
    v->setTag(tag);
    v->addComponent<VehicleController>()->canControl = canControl;
    return v;
}

void buildHud(Scene& s, Pause& p, GameObject* hud) {
    p.timer = kit::text(s, "timer", hud, {560, 20, 160, 50}, "00:00", 40);
    kit::text(s, "RacersLabel", hud, {40, 20, 160, 40}, "Racers", 24);
    p.TotalOpponentstxt = kit::text(s, "TotalOpponentstxt", hud, {200, 20, 60, 40}, "0", 32);
    p.TimesText = kit::panel(s, "TimesText", hud, {440, 300, 400, 120}, kPanelColor, false);
    kit::text(s, "TimesUpLabel", p.TimesText, {440, 300, 400, 120}, "Time's Up!", 48);

    kit::button(s, "PauseBtn", hud, {1180, 20, 80, 80}, "II", &p, "PauseBtn");
    kit::button(s, "ControlGameply", hud, {1080, 20, 80, 80}, "Ctrl", &p, "ControlGameply");
    kit::button(s, "MirrorCamera", hud, {980, 20, 80, 80}, "Mirror", &p, "MirrorCamera");
}

void buildPausePanel(Scene& s, Pause& p, GameObject* hud) {
    p.PauseSetting = kit::panel(s, "PauseSetting", hud, {390, 160, 500, 400}, kPanelColor, false);
    kit::text(s, "PausedLabel", p.PauseSetting, {390, 180, 500, 60}, "Paused", 44);
    Button* resume = kit::button(s, "ResumeBtn", p.PauseSetting, {490, 260, 300, 70}, "Resume", &p, "ResumeBtn");
    resume->setActiveOnClick.push_back({p.PauseSetting, false});
    kit::button(s, "RestartBtn", p.PauseSetting, {490, 350, 300, 70}, "Restart", &p, "RestartBtn");
    kit::button(s, "MenuBtn", p.PauseSetting, {490, 440, 300, 70}, "Menu", &p, "MenuBtn");
    // The pause button shows the panel as well as slowing time.
    if (auto* pauseBtn = s.findByName("PauseBtn")->getComponent<Button>())
        pauseBtn->setActiveOnClick.push_back({p.PauseSetting, true});
}

void buildStartPanels(Scene& s, Pause& p, GameObject* hud) {
    p.TransparentPanel = kit::panel(s, "TransparentPanel", hud, {0, 0, 1280, 720}, {0.f, 0.f, 0.f, 0.4f}, false);
    p.InstructionPanel = kit::panel(s, "InstructionPanel", hud, {290, 120, 700, 480}, kPanelColor, false);
    kit::text(s, "InstructionText", p.InstructionPanel, {310, 150, 660, 300},
              "Arrows or WASD to drive, Space to drift, Shift for nitro.\nBeat the others to the finish!", 28);
    Button* ok = kit::button(s, "InstructionOkBtn", p.InstructionPanel, {490, 500, 300, 70}, "OK", nullptr, "");
    ok->setActiveOnClick = {{p.InstructionPanel, false}, {p.TransparentPanel, false}};

    p.CounterPanel = kit::panel(s, "CounterPanel", hud, {490, 200, 300, 120}, kClear, false);
    GameObject** quads[] = {&p.Quad1, &p.Quad2, &p.Quad3, &p.Quad4, &p.Quad5};
    for (int i = 0; i < 5; ++i) {
        *quads[i] = kit::panel(s, "Quad" + std::to_string(i + 1), p.CounterPanel,
                               {500.f + 58.f * static_cast<float>(i), 230, 48, 48}, {1.f, 0.85f, 0.1f, 1.f}, false);
    }
}

}  // namespace

void buildRaceScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    Material* night = s.createMaterial("SkyboxNight");

    // The finish comes first so that it is created before the controller
    // that may switch it off.
    GameObject* finish = kit::object(s, "FinishLine");
    finish->setTag("Finish");

    GameObject* controller = kit::object(s, "RaceController");
    auto* p = controller->addComponent<Pause>();
    p->SkyboxSunny = s.defaultSky;
    p->SkyboxNight = night;

    p->ModernEnvDay = kit::object(s, "ModernEnvDay", nullptr, false);
    p->ModernEnvNight = kit::object(s, "ModernEnvNight", nullptr, false);
    p->GreenEnvDay = kit::object(s, "GreenEnvDay", nullptr, false);
    auto mf = trackSet(s, "ModernTrackForward");
    auto mb = trackSet(s, "ModernTrackBackward");
    auto gf = trackSet(s, "GreenTrackForward");
    auto gb = trackSet(s, "GreenTrackBackward");
    p->ModernTrackForwardMode = mf.direction;
    p->ModernTrackBackwardMode = mb.direction;
    p->GreenTrackForwardMode = gf.direction;
    p->GreenTrackBackwardMode = gb.direction;
    p->ModernTrackForward = mf.tracks;
    p->ModernTrackBackward = mb.tracks;
    p->GreenTrackForward = gf.tracks;
    p->GreenTrackBackward = gb.tracks;

    GameObject* playerCar = vehicle(s, "PlayerQuad", "Player", true);
    auto* camera = kit::object(s, "VehicleCamera")->addComponent<VehicleCamera>();
    camera->target = playerCar;
    auto* player = playerCar->addComponent<Player>();
    player->vehicleCamera = camera;
    player->CoinAud = kit::audio(s, "CoinAud", playerCar, "coin", false, false);

    p->OppQuad1 = vehicle(s, "OppQuad1", "AI1", false);
    p->OppQuad2 = vehicle(s, "OppQuad2", "AI2", false);
    p->OppQuad3 = vehicle(s, "OppQuad3", "AI3", false);
    p->OppQuad4 = vehicle(s, "OppQuad4", "AI4", false);

    p->mobileButtons = kit::object(s, "mobileButtons")->addComponent<MobileControls>();
    p->backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "race_music", true, true);

    GameObject* hud = &kit::canvas(s, "RaceCanvas")->gameObject();
    buildHud(s, *p, hud);
    buildPausePanel(s, *p, hud);
    buildStartPanels(s, *p, hud);
    player->WinTxt = &kit::text(s, "WinTxt", hud, {390, 250, 500, 100}, "You Win!", 56)->gameObject();
    player->WinTxt->setActive(false);
    player->FailTxt = &kit::text(s, "FailTxt", hud, {390, 250, 500, 100}, "You Lose!", 56)->gameObject();
    player->FailTxt->setActive(false);

    // The loading overlay sits above everything; the controller enables it.
    p->LoadingPanl = kit::canvas(s, "LoadingPanl", 100, false);
    kit::panel(s, "LoadingBackground", &p->LoadingPanl->gameObject(), {0, 0, 1280, 720}, {0.02f, 0.02f, 0.03f, 1.f});
    kit::text(s, "LoadingLabel", &p->LoadingPanl->gameObject(), {440, 320, 400, 80}, "Loading...", 40);
}

}  // namespace dl
