#pragma once
// The player's speed and progress on the race screen: whole km/h in the
// speedometer label with a bar beside it that fills towards the bike's top
// speed, and how far round the lap the bike has come, from the waypoints
// its progress tracker has passed, and the nitro reserve in a bar that
// dims while too low to fire. Races with a finish line run one lap;
// without one (an elimination) the laps simply count up.

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Ostrel_AI;
class VehicleController;

namespace gauges {
inline constexpr float kKmhPerMetrePerSecond = 3.6f;
inline constexpr int kLapsWithFinish = 1;
inline constexpr Vec4 kNitroReady{0.25f, 0.8f, 1.f, 1.f};
inline constexpr Vec4 kNitroLow{0.25f, 0.4f, 0.5f, 1.f};  // too little to fire
}  // namespace gauges

class RaceGauges : public Component {
public:
    std::string_view typeName() const override { return "RaceGauges"; }

    // Scene references
    GameObject* Bike = nullptr;  // the player's vehicle; found by its tag when unset
    Text* Speedometer = nullptr;
    Image* SpeedBar = nullptr;
    Text* LapTxt = nullptr;
    Image* ProgressFill = nullptr;
    Image* NitroFill = nullptr;

    // State
    std::int32_t kmh = 0;
    float progress = 0.f;  // 0 at the start, 1 at the end of the lap

    void start() override;
    void lateUpdate() override;

    // Whole km/h for a speed in m/s, either way.
    static std::int32_t wholeKmh(float metresPerSecond);

    void fields(Fields& f) override;

private:
    void showSpeed();
    void showProgress();
    void showNitro();
    VehicleController* controller_ = nullptr;
    Ostrel_AI* tracker_ = nullptr;
    int laps_ = 0;  // 0: no finish line, laps are not limited
    int shownKmh_ = -1, shownLapNumber_ = -1;
    std::string shownSpeed_, shownLap_;
};

}  // namespace dl
