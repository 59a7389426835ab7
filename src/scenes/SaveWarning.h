#pragma once
// The one line that tells the player their progress is not being saved
// ("Progress cannot be saved: the disk is full"), above everything else on
// screen while the store has a problem, gone once saving works again.

#include <string>

#include "platform/engine/Component.h"

namespace dl {

class Text;

class SaveWarning : public Component {
public:
    std::string_view typeName() const override { return "SaveWarning"; }
    GameObject* SaveWarningPanel = nullptr;  // shown only while there is a problem
    Text* SaveWarningTxt = nullptr;
    void start() override;
    void update() override;
    void fields(Fields& f) override;

private:
    void refresh();
    int framesToCheck_ = 0;
};

}  // namespace dl
