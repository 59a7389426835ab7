#pragma once
// The plain consent relay: each popup button passes its answer to the ad
// service (through the engine's ConsentRelay, so a "no" to the age question
// is not undone by a later yes elsewhere); the COPPA pair then starts the
// service. It hides and writes
// nothing; how the popups close is set in the scene.

#include "ads/ConsentRelay.h"
#include "platform/engine/Component.h"

namespace dl {

class PalvoOstrel : public Component {
public:
    std::string_view typeName() const override { return "PalvoOstrel"; }

    // Consent buttons
    void SetCOPPAYES();
    void SetCOPPANO();
    void SetGDPRYES();
    void SetGDPRNO();
    void SetCCPAYES();
    void SetCCPANO();

    Operations operations() const override;

private:
    void answer(ConsentRelay::Question question, bool yes, bool initialises);
};

}  // namespace dl
