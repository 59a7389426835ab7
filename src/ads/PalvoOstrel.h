#pragma once
// The plain consent relay: each popup button passes its answer to the ad
// service; the COPPA pair then starts the service. It hides and writes
// nothing; how the popups close is set in the scene.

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
    void answer(bool consents, bool initialises);
};

}  // namespace dl
