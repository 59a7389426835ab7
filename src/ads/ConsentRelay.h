#pragma once
// The three privacy answers on their way to the ad service's one consent
// flag. Every answer overwrites the flag, with one exception: once the age
// question (COPPA) has been answered no, no later answer grants consent
// until the age question itself is answered yes. A child who says yes to
// the next question must not get personalised ads.
//
// One relay per engine, shared by every consent handler of every scene, so
// that the popups may be answered in any order and through either handler.

#include <memory>

namespace dl {

class Engine;

class ConsentRelay {
public:
    enum class Question { Age, Gdpr, Ccpa };

    // The engine's relay, made on first use.
    static ConsentRelay& of(Engine& engine);

    // The consent to send for this answer.
    bool consentFor(Question question, bool yes);
    bool underAge() const { return underAge_; }

private:
    bool underAge_ = false;  // the age question was last answered no
};

}  // namespace dl
