/*
 * Sorts the five slots into places once a frame and writes the places to their labels. rank()
 * takes finishing places from the finish line and waypoint counts from the trackers, then stores
 * the result twice: in order_, which order() and placeOf() read, and in the five place numbers,
 * which also carry the tie-break into the next frame. Before the first rank(), order_ is plain
 * slot order.
 */
#include "race/Player_Position.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "race/FinishLine_Ostrel.h"

namespace dl {

namespace {

// Where a vehicle stands before its waypoints count: through the finish,
// on the road, or left out of the race.
enum class Standing { Finished, Racing, Out };

struct Entry {
    std::size_t slot = 0;
    Standing standing = Standing::Out;
    std::int32_t finishPlace = 0;
    std::int32_t waypoints = 0;
};

// Relies on the enumerators' order: Finished sorts before Racing, Racing before Out. Two Out
// entries compare equal, so they keep their earlier order.
bool ahead(const Entry& a, const Entry& b) {
    if (a.standing != b.standing) return a.standing < b.standing;
    if (a.standing == Standing::Finished) return a.finishPlace < b.finishPlace;
    if (a.standing == Standing::Racing) return a.waypoints > b.waypoints;
    return false;
}

}  // namespace

// After the level set-up: an elimination has switched its finish off.
void Player_Position::start() { finish_ = scene().findObjectOfType<FinishLine_Ostrel>(); }

void Player_Position::update() { rank(); }

Ostrel_AI* Player_Position::tracker(std::size_t slot) const {
    const std::array<Ostrel_AI*, kSlots> all{player1, car1, car2, car3, car4};
    return slot < kSlots ? all[slot] : nullptr;
}

// A slot not in the order, such as 7, gives kSlots + 1, which is 6.
int Player_Position::placeOf(std::size_t slot) const {
    const auto at = std::find(order_.begin(), order_.end(), slot);
    return static_cast<int>(at - order_.begin()) + 1;
}

bool Player_Position::racing(std::size_t slot) const {
    const Ostrel_AI* t = tracker(slot);
    return t && t->gameObject().activeInHierarchy();
}

// Pointers to the fields themselves, in slot order, so rank() can read the old places and write
// the new ones through them.
std::array<std::int32_t*, Player_Position::kSlots> Player_Position::places() {
    return {&playerpositionnumber, &enemypositionnumber1, &enemypositionnumber2, &enemypositionnumber3,
            &enemypositionnumber4};
}

void Player_Position::rank() {
    const auto shown = places();
    std::array<Entry, kSlots> field;
    for (std::size_t k = 0; k < kSlots; ++k) {
        Entry& e = field[k];
        e.slot = k;
        const std::int32_t finished = finish_ ? finish_->placeOf(k) : 0;
        // Out is tested first, so a vehicle switched off after finishing still drops to the end.
        // With no finish line every active vehicle counts as Racing.
        e.standing = !racing(k) ? Standing::Out : finished > 0 ? Standing::Finished : Standing::Racing;
        e.finishPlace = finished;
        e.waypoints = e.standing == Standing::Out ? 0 : tracker(k)->totalWaypointPassed;
    }
    // The order shown last frame (the scene's grid order at the start) breaks ties.
    std::stable_sort(field.begin(), field.end(),
                     [&](const Entry& a, const Entry& b) { return *shown[a.slot] < *shown[b.slot]; });
    // Must be stable, or the order from the first sort is lost among equals. Say slots 0 to 3 have
    // 12, 15, 12 and 9 waypoints, slot 4 is out, and the old places are 2, 3, 1, 4, 5. The first
    // sort gives slots 2, 0, 1, 3, 4, and this one 1, 2, 0, 3, 4, so the player is third.
    std::stable_sort(field.begin(), field.end(), ahead);
    for (std::size_t place = 0; place < kSlots; ++place) {
        order_[place] = field[place].slot;
        *shown[field[place].slot] = static_cast<std::int32_t>(place + 1);
    }
    showPlaces();
}

void Player_Position::showPlaces() {
    const std::pair<Text*, std::int32_t> shown[] = {
        {playerposition, playerpositionnumber}, {emenyposition1, enemypositionnumber1},
        {emenyposition2, enemypositionnumber2}, {emenyposition3, enemypositionnumber3},
        {emenyposition4, enemypositionnumber4},
    };
    for (auto [label, place] : shown)
        if (label) label->text = std::to_string(place);
}

void Player_Position::fields(Fields& f) {
    f("player1", player1);
    f("car1", car1);
    f("car2", car2);
    f("car3", car3);
    f("car4", car4);
    f("Cars", Cars);
    f("positionint", positionint);
    f("positiontext", positiontext);
    f("positiontext2", positiontext2);
    f("first", first);
    f("enemypositionnumber1", enemypositionnumber1);
    f("enemypositionnumber2", enemypositionnumber2);
    f("enemypositionnumber3", enemypositionnumber3);
    f("enemypositionnumber4", enemypositionnumber4);
    f("playerpositionnumber", playerpositionnumber);
    f("emenyposition1", emenyposition1);
    f("emenyposition2", emenyposition2);
    f("emenyposition3", emenyposition3);
    f("emenyposition4", emenyposition4);
    f("playerposition", playerposition);
    f("Racers", Racers);
}

}  // namespace dl
