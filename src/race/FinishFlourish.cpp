/*
 * Waits in lateUpdate until the player has a place and a banner is up, then latches shown, fills
 * in the labels and from there on derives the whole animation from shownFor.
 */
#include "race/FinishFlourish.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "race/FinishLine_Ostrel.h"
#include "race/PlaceCallout.h"

namespace dl {

using namespace finish_flourish;

bool FinishFlourish::finished() const {
    if (!line || line->placeOf(0) <= 0) return false;
    return std::any_of(Banners.begin(), Banners.end(), [](const GameObject* b) { return b && b->activeInHierarchy(); });
}

void FinishFlourish::lateUpdate() {
    if (!shown) {
        if (!finished()) return;
        shown = true;
        shownFor = 0.f;
        // Read once, before animate first writes fontSize; reading it again later would scale an
        // already scaled size.
        if (Title) titleSize_ = Title->fontSize;
        if (Place) Place->text = PlaceCallout::ordinal(line->placeOf(0)) + " PLACE";
        if (Shown) Shown->setActive(true);
    } else {
        shownFor += engine().time().deltaTime;
    }
    animate();
}

void FinishFlourish::animate() {
    if (Title && titleSize_ > 0) {
        const float t = std::clamp(shownFor / kLand, 0.f, 1.f);
        // Eases out from kLandScale to 1: halfway, at t = 0.5, the scale is 1.6 - 0.6 * 0.75 =
        // 1.15, so a size of 40 shows as 46.
        const float scale = kLandScale + (1.f - kLandScale) * (1.f - (1.f - t) * (1.f - t));
        Title->fontSize = static_cast<int>(std::lround(static_cast<float>(titleSize_) * scale));
    }
    // The chequer marches: every kStep its squares swap colours.
    const auto step = static_cast<std::size_t>(shownFor / kStep);
    // At least 1, because a single square would otherwise give a modulo by zero. With 12 squares a
    // band has 6, and square 6 starts the second band in the opposite colour to square 0.
    const std::size_t perBand = std::max<std::size_t>(1, Squares.size() / 2);
    for (std::size_t k = 0; k < Squares.size(); ++k)
        if (Image* sq = Squares[k]) sq->color = (k % perBand + k / perBand + step) % 2 ? kLight : kDark;
}

void FinishFlourish::fields(Fields& f) {
    f("line", line);
    f("Banners", Banners);
    f("Shown", Shown);
    f("Title", Title);
    f("Place", Place);
    f("shown", shown);
    f("shownFor", shownFor);
}

}  // namespace dl
