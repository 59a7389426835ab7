/*
 * Passes the answers of six consent buttons through the engine's shared ConsentRelay to the ad
 * service, with answer() doing the work for all of them.
 */
#include "ads/PalvoOstrel.h"

#include "ads/AdService.h"
#include "platform/engine/Engine.h"

namespace dl {

void PalvoOstrel::answer(ConsentRelay::Question question, bool yes, bool initialises) {
    AdService* service = engine().service<AdService>();
    // Comes before the null check, so the relay remembers an age answer even without an ad
    // service.
    const bool consents = ConsentRelay::of(engine()).consentFor(question, yes);
    if (!service) return;
    service->setConsent(consents);
    // Follows setConsent, so the service starts with the consent in place; a no to the age
    // question starts it too, with false.
    if (initialises) service->initialise();
}

using Q = ConsentRelay::Question;
void PalvoOstrel::SetCOPPAYES() { answer(Q::Age, true, true); }
void PalvoOstrel::SetCOPPANO() { answer(Q::Age, false, true); }
void PalvoOstrel::SetGDPRYES() { answer(Q::Gdpr, true, false); }
void PalvoOstrel::SetGDPRNO() { answer(Q::Gdpr, false, false); }
void PalvoOstrel::SetCCPAYES() { answer(Q::Ccpa, true, false); }
void PalvoOstrel::SetCCPANO() { answer(Q::Ccpa, false, false); }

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
