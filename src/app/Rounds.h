#pragma once
// Whole rounds of the game without a window, played through the screens as
// a person would: answer the consent popups with no, buy the best bike the
// coins allow, pick the highest unlocked level, race it on the autopilot,
// take the double-coins offer when an ad is there (unless told to
// decline it), and go back to the menu.

#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace dl {

struct RoundResult {
    int level = 0;
    std::string mode;
    int place = 0;
    float time = 0.f;  // 0: did not finish
    int score = 0;
    int coins = 0;     // the balance after the round
    // Where the round's coins went: spent in the garage, picked up on the
    // track, the win bonus, and the score paid on the results (twice when
    // the double-coins offer was taken).
    int spent = 0, pickups = 0, winBonus = 0;
    bool doubled = false;
    bool won = false;
    bool completed = false;
};

// What the player chooses where the screens offer a choice.
struct RoundChoices {
    bool declineOffers = false;  // never take the double-coins offer
};

// Plays `rounds` rounds from "Menu" on the engine's stored state, calling
// `report` after each. The engine runs with the autopilot on in races.
int playRounds(Engine& engine, int rounds, const std::function<void(const RoundResult&)>& report,
               const RoundChoices& choices = {});

}  // namespace dl
