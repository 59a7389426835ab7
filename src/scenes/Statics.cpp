/*
 * Hands tools named pointers into the engine's own RaceOutcome, so a write through one changes the
 * live value.
 */
#include "scenes/Statics.h"

#include "data/RaceOutcome.h"

namespace dl {

std::vector<StaticField> staticFields(Engine& engine) {
    RaceOutcome& o = RaceOutcome::of(engine);
    return {
        {"Player.winlose", &o.winlose},
        {"endScreen.EndingBool", &o.levelSelectNext},
        {"admobdemo.OneSdk", &o.adsToStart},
        {"AdsManager.coins", &o.adConsoleCoins},
    };
}

}  // namespace dl
