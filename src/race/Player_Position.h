#pragma once
// The live ranking on the race screen. Every frame it orders the field:
// vehicles that have crossed the finish first, by their finishing order,
// then those still racing by waypoints passed (more is ahead), then the
// opponents the level leaves out. A tie keeps the order the two had in the
// frame before, so the places shown are always 1 to N of the racing
// vehicles, each once.

#include <array>
#include <vector>

#include "data/RaceSlots.h"
#include "opponents/Ostrel_AI.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class FinishLine_Ostrel;

class Player_Position : public Component {
public:
    std::string_view typeName() const override { return "Player_Position"; }

    // The five ranked vehicles, the player first, as the finish line's slots.
    static constexpr std::size_t kSlots = kRaceSlots.size();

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

    void start() override;
    void update() override;
    void fields(Fields& f) override;

    // Orders the field now and shows it. Running it twice in one frame
    // changes nothing: the second run starts from the first one's order.
    void rank();
    // The slots (0 the player, 1 to 4 the opponents) from first place to last.
    const std::array<std::size_t, kSlots>& order() const { return order_; }
    // The slot's place in that order, 1 first.
    int placeOf(std::size_t slot) const;
    // Is the slot's vehicle in the race (set, and switched on by the level)?
    bool racing(std::size_t slot) const;
    Ostrel_AI* tracker(std::size_t slot) const;

private:
    std::array<std::int32_t*, kSlots> places();
    void showPlaces();
    FinishLine_Ostrel* finish_ = nullptr;  // none when the level removes it
    std::array<std::size_t, kSlots> order_{0, 1, 2, 3, 4};
};

}  // namespace dl
