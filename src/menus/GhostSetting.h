#pragma once
// The "Ghost" setting on the settings panel: whether a race shows the ghost
// of the level's best run. On until the player turns it off; kept with the
// records (data/Records.h), not among the preferences.

#include "platform/engine/Component.h"

namespace dl {

class GhostSetting : public Component {
public:
    std::string_view typeName() const override { return "GhostSetting"; }

    // Scene references: the state shown beside the button
    GameObject* GhostON = nullptr;
    GameObject* GhostOFF = nullptr;

    void created() override;
    // Button: turns the setting over.
    void GhostBtn();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void show(bool on);
};

}  // namespace dl
