#pragma once
// The race screen: clock, progress, racers, live places, checkpoint place,
// coins, speedometer, track map, the Elimination board, the pause panel, the start panels with
// the start lights, the win and lose banners and the loading overlay.

#include <array>
#include <span>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"
#include "scenes/RaceTracks.h"

namespace dl {

class FinishFlourish;
class Pause;
class PlaceCallout;
class RaceGauges;
class RiderGaps;
class StartLights;
class TrackMap;
class WrongWay;

struct RaceHud {
    GameObject* root = nullptr;
    Text* playerPlace = nullptr;
    std::array<Text*, 4> rivalPlaces{};
    Text* checkpointPlace = nullptr;
    Text* coins = nullptr;
    GameObject* winText = nullptr;
    GameObject* failText = nullptr;
    Button* resetButton = nullptr;

    Image* racersPlate = nullptr;   // the backing of the racers' column
    Image* playerSwatch = nullptr;  // the racer's colour beside its row, as on the map
    std::array<Image*, 4> rivalSwatches{};
    std::array<GameObject*, 4> rivalRows{};
    StartLights* startLights = nullptr;
    RaceGauges* gauges = nullptr;
    TrackMap* minimap = nullptr;
    RiderGaps* riderGaps = nullptr;  // on the Elimination board, shown in that mode alone

    // The call-outs: a place won or lost, going the wrong way, the finish.
    PlaceCallout* placeCallout = nullptr;
    WrongWay* wrongWay = nullptr;
    FinishFlourish* finishFlourish = nullptr;
};

// The screen and the controller's panels and labels.
RaceHud buildRaceHud(Scene& s, Pause& p);
// Once the vehicles are made: the start lights wait for their release, the
// gauges read the player's bike, the map and the rows show each racer in
// its colour (the player's bikes by garage index, then the rivals).
void followRacers(Scene& s, RaceHud& hud, const RaceVehicles& v, GameObject* bike,
                  std::span<const Vec4, 5> bikeColours, std::span<const Vec4, 4> rivalColours);
// The replay's label, and the loading overlay, made last so that it lies
// above everything.
void finishRaceHud(Scene& s, Pause& p, RaceHud& hud);

// What the replay's label says: "REPLAY ×2", or "REPLAY II" while paused.
std::string replayLabel(int speed, bool paused);
// Writes the speed a replay plays at on its label (shown in replays alone).
void showReplaySpeed(Scene& s, int speed, bool paused);

// Keeps the coin label in step with the stored balance.
class CoinCounter : public Component {
public:
    std::string_view typeName() const override { return "CoinCounter"; }
    Text* label = nullptr;
    void update() override;
    void fields(Fields& f) override { f("label", label); }

private:
    int shownCoins_ = 0;
    std::string shownText_;
};

// Lists only the racers in the race: a rival's row goes when the level
// leaves that rival switched off, so one vs one shows a single row.
class RivalRows : public Component {
public:
    std::string_view typeName() const override { return "RivalRows"; }
    std::vector<GameObject*> Rows;
    std::vector<GameObject*> Rivals;  // the vehicle of each row
    Image* Plate = nullptr;           // the column's backing, cut to the rows shown
    void start() override;
    void fields(Fields& f) override {
        f("Rows", Rows);
        f("Rivals", Rivals);
        f("Plate", Plate);
    }
};

}  // namespace dl
