#pragma once
// The live ranking on the race screen. It does not sort the field: every
// frame it compares the player's waypoint count with each opponent's in
// turn, and where the counts disagree with the shown places the two place
// numbers step one towards each other.

#include <vector>

#include "opponents/Ostrel_AI.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Player_Position : public Component {
public:
    std::string_view typeName() const override { return "Player_Position"; }

    Ostrel_AI* player1 = nullptr;  // the player's tracker
    Ostrel_AI* car1 = nullptr;     // opponents' trackers, slots 1 to 4
    Ostrel_AI* car2 = nullptr;
    Ostrel_AI* car3 = nullptr;
    Ostrel_AI* car4 = nullptr;
    std::vector<Ostrel_AI*> Cars;
    std::vector<std::int32_t> positionint;
    std::vector<Text*> positiontext;
    std::vector<Text*> positiontext2;
    Text* first = nullptr;
    std::int32_t enemypositionnumber1 = 0;  // opponents' place numbers
    std::int32_t enemypositionnumber2 = 0;
    std::int32_t enemypositionnumber3 = 0;
    std::int32_t enemypositionnumber4 = 0;
    std::int32_t playerpositionnumber = 0;
    Text* emenyposition1 = nullptr;  // labels of the opponents' places
    Text* emenyposition2 = nullptr;
    Text* emenyposition3 = nullptr;
    Text* emenyposition4 = nullptr;
    Text* playerposition = nullptr;
    std::vector<GameObject*> Racers;

    void update() override;
    void fields(Fields& f) override;

private:
    void compareFirstOpponent(int player);
    void compareOpponent(const Ostrel_AI* car, std::int32_t& place, int player);
    void showPlaces();
};

}  // namespace dl
