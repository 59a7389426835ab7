#pragma once
// The finish line: numbers the vehicles in the order they first enter it
// and stores each one's place and race time. The player's vehicle reads
// its place from the store straight after (the engine tells the trigger
// first).

#include <array>

#include "data/RaceSlots.h"
#include "platform/engine/Component.h"

namespace dl {

class FinishLine_Ostrel : public Component {
public:
    std::string_view typeName() const override { return "FinishLine_Ostrel"; }

    // Recorded yet: the player, then opponents 1 to 4.
    bool Car1 = false, Car2 = false, Car3 = false, Car4 = false, Car5 = false;
    std::int32_t i = 0;     // vehicles recorded so far: the last place given
    float totalTime = 0.f;  // game seconds since the line began running

    void created() override;
    void update() override;
    void onTriggerEnter(GameObject& other) override;
    void fields(Fields& f) override;

    // The finishing place given to a slot (0 the player, 1 to 4 the
    // opponents); 0 while it has not finished.
    std::int32_t placeOf(std::size_t slot) const { return slot < places_.size() ? places_[slot] : 0; }

private:
    std::array<std::int32_t, kRaceSlots.size()> places_{};
};

}  // namespace dl
