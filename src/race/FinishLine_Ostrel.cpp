#include "race/FinishLine_Ostrel.h"

#include "data/RaceSlots.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"
#include "race/LapGate.h"

namespace dl {

// Only the times start clean; places left by an earlier race stay until overwritten.
void FinishLine_Ostrel::created() {
    RaceOutcome& outcome = RaceOutcome::of(engine());
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) outcome.setTime(k, 0.f);
}

// Scaled time: a paused race hardly adds to the clock.
void FinishLine_Ostrel::update() { totalTime += engine().time().deltaTime; }

void FinishLine_Ostrel::onTriggerEnter(GameObject& other) {
    if (!cameTheWayRound(other, kFinishShare)) return;
    bool* recorded[] = {&Car1, &Car2, &Car3, &Car4, &Car5};
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) {
        if (other.tag() != kRaceSlots[k].tag || *recorded[k]) continue;
        *recorded[k] = true;
        ++i;
        places_[k] = i;
        RaceOutcome& outcome = RaceOutcome::of(engine());
        outcome.setPlace(k, i);
        outcome.setTime(k, totalTime);
        // An opponent drives on after its finish while the player is still
        // racing; those laps are not its race, so they lay no marks.
        if (k > 0)
            if (auto* vc = other.getComponent<VehicleController>()) vc->laysMarks = false;
    }
}

void FinishLine_Ostrel::fields(Fields& f) {
    f("Car1", Car1);
    f("Car2", Car2);
    f("Car3", Car3);
    f("Car4", Car4);
    f("Car5", Car5);
    f("i", i);
    f("totalTime", totalTime);
}

}  // namespace dl
