#pragma once
// Audio sources. The front end plays what is `playing` while the engine's
// audio listener is not paused; headless runs only keep the state.

#include <string>

#include "platform/engine/Component.h"

namespace dl {

class AudioSource : public Component {
public:
    std::string_view typeName() const override { return "AudioSource"; }
    std::string clip;  // name of a sound the front end makes in code
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.f;
    bool playing = false;
    int plays = 0;  // how many times play() was called

    void play() {
        playing = true;
        ++plays;
    }
    void stop() { playing = false; }
    // Playing and on an active object.
    bool audible() const { return playing && isActiveAndEnabled(); }

    void created() override {
        if (playOnAwake) play();
    }
    void fields(Fields& f) override {
        f("clip", clip);
        f("loop", loop);
        f("playing", playing);
        f("volume", volume);
        f("plays", plays);
    }
};

}  // namespace dl
