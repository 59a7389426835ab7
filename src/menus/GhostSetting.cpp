#include "menus/GhostSetting.h"

#include "data/Records.h"
#include "platform/engine/Engine.h"

namespace dl {

void GhostSetting::created() { show(ghostOn(engine())); }

// A change that cannot be saved stays in effect for the session; the
// records' table has logged why.
void GhostSetting::GhostBtn() {
    const bool on = !ghostOn(engine());
    setGhostOn(engine(), on);
    show(on);
}

void GhostSetting::show(bool on) {
    if (GhostON) GhostON->setActive(on);
    if (GhostOFF) GhostOFF->setActive(!on);
}

Operations GhostSetting::operations() const {
    static const Operation table[] = {op<&GhostSetting::GhostBtn>("GhostBtn")};
    return table;
}

void GhostSetting::fields(Fields& f) {
    f("GhostON", GhostON);
    f("GhostOFF", GhostOFF);
}

}  // namespace dl
