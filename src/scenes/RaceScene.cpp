// The "Race" scene: the race controller with every object it switches, the
// sixteen tracks, the five bikes the player can choose and the four
// opponents, the live ranking, and the race screen. Everything a level may
// switch on (scenery, track directions, tracks) starts inactive.

#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/Rules.h"
#include "menus/RaceRecord.h"
#include "opponents/Ostrel_AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/MobileControls.h"
#include "platform/vehicles/VehicleCamera.h"
#include "platform/vehicles/VehicleController.h"
#include "race/FinishLine_Ostrel.h"
#include "race/Pause.h"
#include "race/BikeSounds.h"
#include "race/PlaceCallout.h"
#include "race/Player.h"
#include "race/Player_Position.h"
#include "race/RiderGaps.h"
#include "scenes/BikeLooks.h"
#include "scenes/RaceHud.h"
#include "scenes/RaceRuns.h"
#include "scenes/RaceScenery.h"
#include "scenes/RaceTracks.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "scenes/TrackGeometry.h"

namespace dl {

namespace {

const Vec4 kBikeColours[5] = {{0.9f, 0.2f, 0.15f, 1}, {0.15f, 0.45f, 0.95f, 1}, {0.1f, 0.75f, 0.3f, 1},
                              {0.95f, 0.75f, 0.1f, 1}, {0.6f, 0.2f, 0.85f, 1}};
const Vec4 kRivalColours[4] = {{0.95f, 0.5f, 0.1f, 1}, {0.2f, 0.8f, 0.85f, 1}, {0.85f, 0.85f, 0.85f, 1},
                               {0.35f, 0.35f, 0.4f, 1}};

// The player's bike's knocks, tyres and gravel, beside its engine.
void addBikeSounds(Scene& s, GameObject* bike) {
    auto* sounds = bike->addComponent<BikeSounds>();
    sounds->Thump = kit::audio(s, "ThumpSound", bike, "thump", false, false);
    sounds->Skid = kit::audio(s, "SkidSound", bike, "skid", true, false);
    sounds->Gravel = kit::audio(s, "GravelSound", bike, "gravel", true, false);
}

// Every vehicle, the player's included, is held until the start releases it.
GameObject* vehicle(Scene& s, const std::string& name, const std::string& tag, int tuningIndex, Vec4 colour) {
    GameObject* v = kit::object(s, name);
    v->setTag(tag);
    v->setLayer(layers::Vehicle);
    const VehicleTuning tuning = rules::bikeTuning(tuningIndex);
    auto* body = v->addComponent<Rigidbody>();
    body->mass = tuning.mass;
    body->centerOfMass = {0, 0.35f, 0};
    auto* shape = v->addComponent<Collider>();
    shape->size = {1.3f, 0.9f, 2.2f};
    shape->center = {0, 0.7f, 0};
    auto* vc = v->addComponent<VehicleController>();
    vc->tuning = tuning;
    vc->canControl = false;
    vc->roadHalfWidth = track::kRoadWidth * 0.5f + 1.f;
    auto* look = v->addComponent<Renderer>();
    look->mesh = bikeMesh(tuningIndex);
    Material* paint = s.createMaterial(name + "Paint");
    paint->color = colour;
    paint->texture = "paint";
    look->materials = {paint};
    // The obstacle rays look for walls and other vehicles, never the road under them.
    v->addComponent<Ostrel_AI>()->obstacleLayers =
        static_cast<std::int32_t>(layerBit(layers::Wall) | layerBit(layers::Vehicle) | layerBit(layers::Prop));
    v->addComponent<AiDriver>()->laneHalfWidth = track::kRoadWidth * 0.5f - 2.5f;
    return v;
}

RaceVehicles buildVehicles(Scene& s, int chosen) {
    RaceVehicles out;
    for (int i = 0; i < 5; ++i) {
        GameObject* bike = vehicle(s, "PlayerQuad" + std::to_string(i + 1), "Player", i, kBikeColours[i]);
        auto* autopilot = bike->getComponent<AiDriver>();
        autopilot->setSkill(rules::autopilotSkill());
        autopilot->setEnabled(false);  // off until asked for
        auto* nitro = kit::audio(s, "NitroSound", bike, "nitro", true, false);
        bike->getComponent<VehicleController>()->nitroSound = nitro;
        kit::audio(s, "EngineSound", bike, "engine", true, true);
        addBikeSounds(s, bike);
        bike->setActive(false);  // the spawn point switches the chosen one on
        out.playerBikes.push_back(bike);
    }
    (void)chosen;
    // The level sets how hard the opponents drive; the seed deals each its
    // own pace, line and mistakes, so a race repeats exactly from its seed.
    const std::int32_t level = Model::of(s.engine()).progress.level();
    for (int k = 0; k < 4; ++k) {
        GameObject* rival = vehicle(s, "OppQuad" + std::to_string(k + 1), "AI" + std::to_string(k + 1),
                                    rules::opponentBike(level, k), kRivalColours[k]);
        rival->getComponent<AiDriver>()->setSkill(rules::opponentSkill(level, k, s.engine().seed()));
        kit::audio(s, "EngineSound", rival, "engine", true, true);
        out.opponents[static_cast<std::size_t>(k)] = rival;
    }
    return out;
}

GameObject* chosenBike(const RaceVehicles& v, int chosen) {
    return chosen >= 0 && chosen < 5 ? v.playerBikes[static_cast<std::size_t>(chosen)] : nullptr;
}

void buildRanking(Scene& s, const RaceVehicles& v, GameObject* chosen, const RaceHud& hud) {
    auto* ranking = kit::object(s, "Player_Position")->addComponent<Player_Position>();
    ranking->player1 = chosen ? chosen->getComponent<Ostrel_AI>() : nullptr;
    ranking->car1 = v.opponents[0]->getComponent<Ostrel_AI>();
    ranking->car2 = v.opponents[1]->getComponent<Ostrel_AI>();
    ranking->car3 = v.opponents[2]->getComponent<Ostrel_AI>();
    ranking->car4 = v.opponents[3]->getComponent<Ostrel_AI>();
    // The grid order, which settles ties until the first waypoint: the
    // opponents in the race ahead, the player last of the field, then the
    // opponents the level leaves out (the ranking keeps those last anyway).
    const auto mode = levelMode(Model::of(s.engine()).progress.level());
    const int racing = mode ? opponentsIn(*mode) : 4;
    std::int32_t* places[] = {&ranking->enemypositionnumber1, &ranking->enemypositionnumber2,
                              &ranking->enemypositionnumber3, &ranking->enemypositionnumber4};
    for (int k = 0; k < 4; ++k) *places[k] = k < racing ? k + 1 : k + 2;
    ranking->playerpositionnumber = racing + 1;
    ranking->playerposition = hud.playerPlace;
    ranking->emenyposition1 = hud.rivalPlaces[0];
    ranking->emenyposition2 = hud.rivalPlaces[1];
    ranking->emenyposition3 = hud.rivalPlaces[2];
    ranking->emenyposition4 = hud.rivalPlaces[3];
    if (hud.riderGaps) hud.riderGaps->ranking = ranking;
    if (hud.placeCallout) hud.placeCallout->ranking = ranking;
}

}  // namespace

void buildRaceScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    s.defaultSky->color = {0.45f, 0.68f, 0.95f, 1};
    s.defaultSky->texture = "sky_day";
    Material* night = s.createMaterial("SkyboxNight");
    night->color = {0.03f, 0.04f, 0.12f, 1};
    night->texture = "sky_night";

    // The finish comes first so that it is created (and clears the finish
    // times) before the controller that may switch it off.
    GameObject* finish = kit::object(s, "FinishLine");
    finish->setTag("Finish");
    finish->setLayer(layers::Trigger);
    finish->transform().setPosition({0, 2, 0});
    auto* line = finish->addComponent<Collider>();
    line->isTrigger = true;
    line->size = {track::kRoadWidth + 2.f, 4.f, 1.5f};
    finish->addComponent<FinishLine_Ostrel>();
    auto* banner = kit::object(s, "FinishBanner", finish);
    banner->transform().setLocalPosition({0, 4, 0});
    auto* br = banner->addComponent<Renderer>();
    br->mesh = "finish_banner";
    br->materials = {s.createMaterial("Chequer")};
    br->materials[0]->texture = "chequer";

    GameObject* controller = kit::object(s, "RaceController");
    auto* p = controller->addComponent<Pause>();
    p->SkyboxSunny = s.defaultSky;
    p->SkyboxNight = night;

    RaceHud hud = buildRaceHud(s, *p);
    const int chosen = Model::of(s.engine()).garage.selected();

    // Vehicles are made before the tracks that place them, but come after the
    // controller in scene order, so they are created once the level's track is on.
    RaceVehicles vehicles = buildVehicles(s, chosen);
    GameObject* bike = chosenBike(vehicles, chosen);
    p->OppQuad1 = vehicles.opponents[0];
    p->OppQuad2 = vehicles.opponents[1];
    p->OppQuad3 = vehicles.opponents[2];
    p->OppQuad4 = vehicles.opponents[3];

    RaceScenery scenery = buildRaceScenery(s);
    p->ModernEnvDay = scenery.modernDay;
    p->ModernEnvNight = scenery.modernNight;
    p->GreenEnvDay = scenery.greenDay;
    TrackObjects mf = buildTrackSet(s, 0, false, vehicles, hud.checkpointPlace);
    TrackObjects mb = buildTrackSet(s, 0, true, vehicles, hud.checkpointPlace);
    TrackObjects gf = buildTrackSet(s, 1, false, vehicles, hud.checkpointPlace);
    TrackObjects gb = buildTrackSet(s, 1, true, vehicles, hud.checkpointPlace);
    p->ModernTrackForwardMode = mf.direction;
    p->ModernTrackBackwardMode = mb.direction;
    p->GreenTrackForwardMode = gf.direction;
    p->GreenTrackBackwardMode = gb.direction;
    p->ModernTrackForward = mf.tracks;
    p->ModernTrackBackward = mb.tracks;
    p->GreenTrackForward = gf.tracks;
    p->GreenTrackBackward = gb.tracks;

    // Scene objects are created in the order made: move the vehicles after the tracks.
    auto* camera = kit::object(s, "VehicleCamera")->addComponent<VehicleCamera>();
    camera->target = bike;
    for (GameObject* b : vehicles.playerBikes) {
        auto* player = b->addComponent<Player>();
        player->vehicleCamera = camera;
        player->CoinAud = kit::audio(s, "CoinAud", b, "coin", false, false);
        player->WinTxt = hud.winText;
        player->FailTxt = hud.failText;
    }
    buildRanking(s, vehicles, bike, hud);
    followRacers(s, hud, vehicles, bike, kBikeColours, kRivalColours);

    p->mobileButtons = kit::object(s, "mobileButtons")->addComponent<MobileControls>();
    p->backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "race_music", true, true);
    finishRaceHud(s, *p, hud);
    kit::object(s, "RaceLevel")->addComponent<RaceLevel>();
    addSaveWarning(s);
    addRunRecording(s);
}

}  // namespace dl
