#pragma once
// The race screen: clock, racers, live places, checkpoint place, coins,
// the pause panel, the start panels, the win and lose banners and the
// loading overlay.

#include <array>

#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Pause;

struct RaceHud {
    GameObject* root = nullptr;
    Text* playerPlace = nullptr;
    std::array<Text*, 4> rivalPlaces{};
    Text* checkpointPlace = nullptr;
    Text* coins = nullptr;
    GameObject* winText = nullptr;
    GameObject* failText = nullptr;
};

// The screen and the controller's panels and labels.
RaceHud buildRaceHud(Scene& s, Pause& p);
// The loading overlay, made last so that it lies above everything.
void finishRaceHud(Scene& s, Pause& p, RaceHud& hud);

// Keeps the coin label in step with the stored balance.
class CoinCounter : public Component {
public:
    std::string_view typeName() const override { return "CoinCounter"; }
    Text* label = nullptr;
    void update() override;
    void fields(Fields& f) override { f("label", label); }

private:
    int shownCoins_ = 0;
    std::string shownText_;
};

}  // namespace dl
