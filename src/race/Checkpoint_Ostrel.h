#pragma once
// A checkpoint on the way: numbers the vehicles in the order they first
// cross it into the same place keys as the finish, and shows the player's
// place there on a label.

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Checkpoint_Ostrel : public Component {
public:
    std::string_view typeName() const override { return "Checkpoint_Ostrel"; }

    // Crossed yet: the player, then opponents 1 to 4.
    bool Car1 = false, Car2 = false, Car3 = false, Car4 = false, Car5 = false;
    std::int32_t i = 0;           // vehicles through so far
    Text* CarPosition = nullptr;  // the player's place at this checkpoint

    void onTriggerEnter(GameObject& other) override;
    void fields(Fields& f) override;

private:
    void showPlace(const std::string& place);
};

}  // namespace dl
