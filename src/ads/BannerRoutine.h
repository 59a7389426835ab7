#pragma once
// The waiting routine that puts a banner on screen for one owner, trying at
// most every 2 seconds until one is shown, never showing a second banner for
// the same owner.

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace dl {

// An owner keeps its own flag (and, for the show-first variant, alignment).
struct BannerOwner {
    Component* component;  // the routine belongs to it
    bool* isBannerShown;
    const int* align;      // null: shown without alignment
};

// Show-first (admobdemo, endScreen): look now, then wait 2 s, retry if needed.
Routine BannerRoutineShowFirst(BannerOwner owner);
// Wait-first (AdsManager): wait 2 s, then look, retry if needed.
Routine BannerRoutineWaitFirst(BannerOwner owner);

}  // namespace dl
