/*
 * Reads the player's bike and its waypoint tracker after each frame and writes speed, lap progress
 * and nitro to the widgets. start() finds the sources once, and a missing source shows as zero
 * speed, lap 1 or an empty nitro bar. Unset widgets are skipped, while kmh is still updated
 * without its label.
 */
#include "race/RaceGauges.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "opponents/Ostrel_AI.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl {

using namespace gauges;

// After the level set-up: the chosen bike is on and the level's finish is known.
void RaceGauges::start() {
    if (!Bike) Bike = scene().findWithTag("Player");
    controller_ = Bike ? Bike->getComponent<VehicleController>() : nullptr;
    tracker_ = Bike ? Bike->getComponent<Ostrel_AI>() : nullptr;
    // The lap limit rests on whether an object tagged Finish is found now; it is not looked up
    // again.
    laps_ = scene().findWithTag("Finish") ? kLapsWithFinish : 0;
}

// After the frame's physics and delayed calls: what the bike does now.
void RaceGauges::lateUpdate() {
    showSpeed();
    showProgress();
    showNitro();
}

std::int32_t RaceGauges::wholeKmh(float metresPerSecond) {
    // The sign goes before rounding, so reversing at -7.5 m/s reads 27.
    return static_cast<std::int32_t>(std::lround(std::abs(metresPerSecond) * kKmhPerMetrePerSecond));
}

void RaceGauges::showSpeed() {
    const float speed = controller_ ? controller_->speed() : 0.f;
    kmh = wholeKmh(speed);
    if (SpeedBar) {
        // The floor of 1 keeps the division below from meeting a zero top speed.
        const float top = controller_ ? std::max(1.f, controller_->tuning.topSpeed) : 1.f;
        SpeedBar->fillAmount = std::clamp(std::abs(speed) / top, 0.f, 1.f);
    }
    if (!Speedometer) return;
    // The label changes only with the number (or when something else wrote over it).
    if (kmh == shownKmh_ && Speedometer->text == shownSpeed_) return;
    shownKmh_ = kmh;
    shownSpeed_ = std::to_string(kmh);
    Speedometer->text = shownSpeed_;
}

void RaceGauges::showProgress() {
    const auto* line = tracker_ ? tracker_->waypointsContainer : nullptr;
    const auto count = line ? static_cast<float>(line->waypoints.size()) : 0.f;
    const int lap = tracker_ ? tracker_->lap + 1 : 1;
    // A count above zero also proves tracker_ is set. With no waypoints, progress keeps its last
    // value.
    if (count > 0.f) {
        const float round = static_cast<float>(tracker_->totalWaypointPassed) / count;
        // With 40 waypoints, 30 passed gives 0.75 either way. At 50 passed, a one-lap race stays
        // full at 1, while an unlimited one starts over at 0.25.
        progress = laps_ > 0 ? std::clamp(round / static_cast<float>(laps_), 0.f, 1.f) : round - std::floor(round);
    }
    if (ProgressFill) ProgressFill->fillAmount = progress;
    if (!LapTxt) return;
    // The tracker's lap counts from 0, so once it reaches 1 the cap keeps a one-lap race at "Lap
    // 1/1".
    const int shownLap = laps_ > 0 ? std::min(lap, laps_) : lap;
    if (shownLap == shownLapNumber_ && LapTxt->text == shownLap_) return;
    shownLapNumber_ = shownLap;
    shownLap_ = laps_ > 0 ? fmt::format("Lap {}/{}", shownLap, laps_) : fmt::format("Lap {}", shownLap);
    LapTxt->text = shownLap_;
}

void RaceGauges::showNitro() {
    if (!NitroFill) return;
    const float reserve = controller_ && controller_->useNitro ? controller_->nitroReserve : 0.f;
    NitroFill->fillAmount = std::clamp(reserve / VehicleController::kNitroMax, 0.f, 1.f);
    NitroFill->color = reserve > VehicleController::kNitroMin ? kNitroReady : kNitroLow;
}

void RaceGauges::fields(Fields& f) {
    f("Bike", Bike);
    f("Speedometer", Speedometer);
    f("SpeedBar", SpeedBar);
    f("LapTxt", LapTxt);
    f("ProgressFill", ProgressFill);
    f("NitroFill", NitroFill);
    f("kmh", kmh);
    f("progress", progress);
}

}  // namespace dl
