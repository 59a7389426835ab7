/*
 * Pairs `Class.field` names with pointers to the live static variables, in a static table, so the
 * returned span stays valid after the call.
 */
#include "scenes/Statics.h"

#include "ads/AdsManager.h"
#include "ads/admobdemo.h"
#include "menus/endScreen.h"
#include "race/Player.h"

namespace dl {

std::span<const StaticField> staticFields() {
    static const StaticField table[] = {
        {"Player.winlose", &Player::winlose},
        {"endScreen.EndingBool", &endScreen::EndingBool},
        {"admobdemo.OneSdk", &admobdemo::OneSdk},
        {"AdsManager.coins", &AdsManager::coins},
    };
    return table;
}

}  // namespace dl
