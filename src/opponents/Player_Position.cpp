/*
 * Turns waypoint counts into place numbers once a frame and writes them to the labels. The four
 * opponents are compared one after another, and all share the player's place, so a step made for
 * one opponent is what the next comparison starts from. A step raises one number as it lowers the
 * other, so the sum of the five numbers stays as it was set.
 */
#include "opponents/Player_Position.h"

#include <string>

namespace dl {

void Player_Position::update() {
    // Without the player's tracker no place changes and the labels keep their text.
    if (!player1) return;
    const int player = player1->totalWaypointPassed;
    compareFirstOpponent(player);
    compareOpponent(car2, enemypositionnumber2, player);
    compareOpponent(car3, enemypositionnumber3, player);
    compareOpponent(car4, enemypositionnumber4, player);
    showPlaces();
}

// Opponent 1 moves only when the counts differ; level counts keep the shown order.
void Player_Position::compareFirstOpponent(int player) {
    if (!car1) return;
    const int car = car1->totalWaypointPassed;
    std::int32_t& place = enemypositionnumber1;
    // With counts 7 to 5, opponent place 1 and player place 2 become 2 and 1. The next frame finds
    // the order right and changes nothing.
    if (player > car && place < playerpositionnumber) {
        ++place;
        --playerpositionnumber;
    } else if (player < car && place > playerpositionnumber) {
        --place;
        ++playerpositionnumber;
    }
}

// The other opponents: level counts put the player ahead.
void Player_Position::compareOpponent(const Ostrel_AI* car, std::int32_t& place, int player) {
    if (!car) return;
    if (player < car->totalWaypointPassed) {
        // The place test stops the stepping once the order agrees with the counts; without it the
        // numbers would drift on every frame.
        if (place > playerpositionnumber) {
            --place;
            ++playerpositionnumber;
        }
    } else if (place < playerpositionnumber) {
        ++place;
        --playerpositionnumber;
    }
}

void Player_Position::showPlaces() {
    const std::pair<Text*, std::int32_t> shown[] = {
        {playerposition, playerpositionnumber}, {emenyposition1, enemypositionnumber1},
        {emenyposition2, enemypositionnumber2}, {emenyposition3, enemypositionnumber3},
        {emenyposition4, enemypositionnumber4},
    };
    // The pairs hold copies of the numbers, taken after all comparisons. A label that is not set
    // is skipped.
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
