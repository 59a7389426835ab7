#include "ads/PalvoOstrel.h"

#include "ads/AdService.h"
#include "platform/engine/Engine.h"

namespace dl {

void PalvoOstrel::answer(bool consents, bool initialises) {
    AdService* service = engine().service<AdService>();
    if (!service) return;
    service->setConsent(consents);
    if (initialises) service->initialise();
}

void PalvoOstrel::SetCOPPAYES() { answer(true, true); }
void PalvoOstrel::SetCOPPANO() { answer(false, true); }
void PalvoOstrel::SetGDPRYES() { answer(true, false); }
void PalvoOstrel::SetGDPRNO() { answer(false, false); }
void PalvoOstrel::SetCCPAYES() { answer(true, false); }
void PalvoOstrel::SetCCPANO() { answer(false, false); }

Operations PalvoOstrel::operations() const {
    static const Operation table[] = {
        op<&PalvoOstrel::SetCOPPAYES>("SetCOPPAYES"),
        op<&PalvoOstrel::SetCOPPANO>("SetCOPPANO"),
        op<&PalvoOstrel::SetGDPRYES>("SetGDPRYES"),
        op<&PalvoOstrel::SetGDPRNO>("SetGDPRNO"),
        op<&PalvoOstrel::SetCCPAYES>("SetCCPAYES"),
        op<&PalvoOstrel::SetCCPANO>("SetCCPANO"),
    };
    return table;
}

}  // namespace dl
