/*
 * Keeps one under-age flag per engine and filters each consent answer through it.
 */
#include "ads/ConsentRelay.h"

#include "platform/engine/Engine.h"

namespace dl {

ConsentRelay& ConsentRelay::of(Engine& engine) {
    if (ConsentRelay* relay = engine.service<ConsentRelay>()) return *relay;
    auto relay = std::make_shared<ConsentRelay>();
    engine.provide<ConsentRelay>(relay);
    return *relay;
}

bool ConsentRelay::consentFor(Question question, bool yes) {
    // Only Age moves the flag: Age no, then Gdpr yes gives false.
    if (question == Question::Age) underAge_ = !yes;
    return yes && !underAge_;
}

}  // namespace dl
