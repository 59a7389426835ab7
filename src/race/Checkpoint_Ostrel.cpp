/*
 * Matches a vehicle that passes the lap gate to its slot by tag, then sets the slot's flag and
 * raises the shared count together, so that re-entering the trigger never gives a second place.
 */
#include "race/Checkpoint_Ostrel.h"

#include <string>

#include "data/RaceSlots.h"
#include "platform/engine/Engine.h"
#include "race/LapGate.h"

namespace dl {

void Checkpoint_Ostrel::onTriggerEnter(GameObject& other) {
    if (!cameTheWayRound(other, kCheckpointShare)) return;
    // Same order as kRaceSlots, since k indexes both; slot 0 is the player.
    bool* crossed[] = {&Car1, &Car2, &Car3, &Car4, &Car5};
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) {
        if (other.tag() != kRaceSlots[k].tag || *crossed[k]) continue;
        *crossed[k] = true;
        ++i;
        RaceOutcome::of(engine()).setPlace(k, i);
        const bool player = k == 0;
        if (player) showPlace(std::to_string(i));
        // Four opponents through and the player not yet: the player is last.
        else if (i == 4 && !Car1) showPlace("5");
    }
}

void Checkpoint_Ostrel::showPlace(const std::string& place) {
    if (CarPosition) CarPosition->text = place;
}

void Checkpoint_Ostrel::fields(Fields& f) {
    f("Car1", Car1);
    f("Car2", Car2);
    f("Car3", Car3);
    f("Car4", Car4);
    f("Car5", Car5);
    f("i", i);
    f("CarPosition", CarPosition);
}

}  // namespace dl
