#pragma once
// The game's sound on SDL audio. Once a frame, on the main thread, update()
// reads the loaded scene's audio sources and hands a small list of voices
// to the mixer; SDL's audio thread mixes them and never touches the engine.
// Heard: sources that are audible, while the listener is not paused.
//
//   AudioOut audio;
//   std::string why;
//   if (!audio.open(why)) engine.log().warning("No sound: " + why);
//   ... every frame: engine.frame(dt); audio.update(engine, dt);

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/audio/Synth.h"

namespace dl {
class Engine;
}

namespace dl::fe {

class AudioOut {
public:
    static constexpr int kRate = synth::kRate;  // stereo float frames per second

    AudioOut();  // makes the short sounds; each tune is made when first heard
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the default output device; false with a one-line reason when
    // there is none (the game then runs silent; update() still works).
    bool open(std::string& error);
    bool isOpen() const { return device_ != 0; }
    // The device stops asking for sound while the app is in the background,
    // and picks up where it was when it comes back. Without a device these
    // do nothing, and suspended() is false.
    void suspend();
    void resume();
    bool suspended() const;

    // Main thread, after each engine frame.
    void update(Engine& engine, float dt);

    // Renders the next `frames` stereo frames (left, right interleaved) from
    // the voices of the latest update. The device's thread calls this; with
    // no device open a caller may, to hear or measure the mix.
    void mix(float* stereo, int frames);

    enum class Sound : std::uint8_t {
        MenuMusic, RaceMusic, EndingMusic, Coin, Blip, Engine, Nitro, StartBeep, StartGo,
        Thump, PlaceUp, PlaceDown, Skid, Gravel,
    };

    // What a source should sound like this frame.
    struct Target {
        std::uint64_t key = 0;  // the source's component id
        Sound sound = Sound::Blip;
        bool loop = false;
        float gain = 0.f, pan = 0.f;  // pan -1 left to 1 right
        float pitch = 0.f;            // the engine note, Hz
    };

private:
    struct Voice {
        Target target;
        bool held = false;  // its source is still heard
        float left = 0.f, right = 0.f;  // current channel gains, ramped
        std::size_t pos = 0;
        synth::EngineNote engine;
        synth::NitroWhoosh nitro;
        synth::TyreSkid skid;
        synth::GravelRumble gravel;
    };
    // What update() remembers of each source between frames.
    struct Seen {
        int plays = 0;
        bool audible = false;
        std::uint64_t frame = 0;
    };

    const std::vector<float>* clip(Sound s) const;
    void makeTune(Sound s);
    void takeHandOver();
    void renderVoice(Voice& v, float* out, int frames);

    std::vector<float> coin_, blip_, startBeep_, startGo_, thump_, placeUp_, placeDown_;
    // Made on the main thread before the first voice that plays them is
    // handed to the mixer, and never changed after.
    std::array<std::vector<float>, 3> tunes_;
    std::uint32_t device_ = 0;

    // Main thread only.
    std::unordered_map<std::uint64_t, Seen> seen_;
    std::uint64_t updates_ = 0;
    std::vector<Target> building_, startsBuilding_;
    std::vector<std::string> warnedClips_;

    // The hand-over from update() to the mixer.
    std::mutex handMutex_;
    std::vector<Target> handTargets_, handStarts_;
    bool handFresh_ = false, handPaused_ = false;

    // The mixer's own state, under mixMutex_.
    std::mutex mixMutex_;
    std::vector<Target> targets_, starts_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float master_ = 0.f;
};

}  // namespace dl::fe
