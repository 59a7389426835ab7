/*
 * Announces a change of the player's place once it has lasted. lateUpdate follows the live place
 * as pending_, and call makes it the announced one, called, when it has held for kSettle. A
 * separate timer, shownFor, then runs the label's display and fade, with a negative value meaning
 * that nothing is showing. Once the race is decided the callout is hidden and no more calls are
 * made.
 */
#include "race/PlaceCallout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "race/Player_Position.h"
#include "race/RaceGuard.h"

namespace dl {

using namespace place_callout;

std::string PlaceCallout::ordinal(int place) {
    // The teens take TH whatever their last digit: 12 and 112 have a tens digit of 1, while 22
    // gives 22ND.
    const int tens = place % 100 / 10, units = place % 10;
    const char* suffix = "TH";
    if (tens != 1 && units == 1) suffix = "ST";
    if (tens != 1 && units == 2) suffix = "ND";
    if (tens != 1 && units == 3) suffix = "RD";
    return std::to_string(place) + suffix;
}

std::string PlaceCallout::callFor(int from, int to) {
    if (to == 1) return "1ST PLACE!";
    if (to < from) return "UP TO " + ordinal(to) + "!";
    return "DOWN TO " + ordinal(to);
}

// Returns 0 when there is no ranking or the player is not racing, which lateUpdate takes as
// nothing to announce.
int PlaceCallout::placeNow() const {
    return ranking && ranking->racing(0) ? ranking->placeOf(0) : 0;
}

void PlaceCallout::lateUpdate() {
    const float dt = engine().time().deltaTime;
    if (RaceGuard::isDecided(scene(), guard_)) {
        // The banners and the finish speak now.
        shownFor = -1.f;
        show(false);
        return;
    }
    const int place = placeNow();
    if (place <= 0) return;
    if (called == 0) called = pending_ = place;  // the grid place is no news
    // Each change restarts the wait, so a place that flickers from 2 to 3 and back within kSettle
    // is never called.
    if (place != pending_) {
        pending_ = place;
        pendingFor_ = 0.f;
    } else {
        pendingFor_ += dt;
    }
    const bool gantryUp = Gantry && Gantry->activeInHierarchy();
    // The wait goes on while the gantry is up, so a settled change is called on the first frame
    // after it goes.
    if (pending_ != called && pendingFor_ >= kSettle && !gantryUp) call(pending_);

    if (shownFor < 0.f) return;
    shownFor += dt;
    if (shownFor >= kShowFor) {
        shownFor = -1.f;
        show(false);
        return;
    }
    // Stays at full strength until the last kFadeFor seconds, then falls evenly to 0.
    show(true, std::clamp((kShowFor - shownFor) / kFadeFor, 0.f, 1.f));
}

void PlaceCallout::call(int place) {
    const bool gained = place < called;
    if (Label) {
        Label->text = callFor(called, place);
        Label->color = gained ? kGained : kLost;
    }
    if (AudioSource* blip = gained ? UpBlip : DownBlip) blip->play();
    called = place;
    shownFor = 0.f;
    ++calls;
    show(true);
}

// The plate holds the label: both show, and fade, together.
void PlaceCallout::show(bool on, float alpha) {
    if (Plate) {
        // The plate's own alpha is read once, before the first fade writes over it; reading it
        // again would make the plate fainter with each call.
        if (plateAlpha_ < 0.f) plateAlpha_ = Plate->color.a;
        Plate->color.a = plateAlpha_ * alpha;
        if (Plate->gameObject().activeSelf() != on) Plate->gameObject().setActive(on);
    }
    if (Label) Label->color.a = alpha;
}

void PlaceCallout::fields(Fields& f) {
    f("ranking", ranking);
    f("Gantry", Gantry);
    f("Plate", Plate);
    f("Label", Label);
    f("UpBlip", UpBlip);
    f("DownBlip", DownBlip);
    f("called", called);
    f("shownFor", shownFor);
    f("calls", calls);
}

}  // namespace dl
