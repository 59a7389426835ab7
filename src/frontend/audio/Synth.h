#pragma once
// The game's sounds, made in code: the clips rendered once at start-up
// (coin chime, neutral blip, the start beeps, the three background tunes) and the live
// voices whose sound follows the game sample by sample (the engine note,
// the nitro whoosh). Everything is mono at kRate; the mixer pans it.

#include <cstdint>
#include <vector>

namespace dl::fe::synth {

inline constexpr int kRate = 48000;

// Engine pitch: the note at rest and at the vehicle's top speed.
inline constexpr float kIdleHz = 40.f;
inline constexpr float kTopHz = 180.f;

enum class Tune { Menu, Race, Ending };

// One-shots, silent at both ends.
std::vector<float> coinChime();
std::vector<float> neutralBlip();
// The start lights: a short beep as each light comes on, and a longer one
// an octave higher as the racers go.
std::vector<float> startBeep();
std::vector<float> startGo();
// A dull low thump for a hit: a falling sine knock over a short burst of
// dark noise, loudest at its start.
std::vector<float> impactThump();
// A place won: two quick notes rising a fourth; a place lost: falling.
std::vector<float> placeUp();
std::vector<float> placeDown();
// A few bars of chords, bass and beat that loop without a seam.
std::vector<float> tune(Tune which);

// A small, fast, deterministic noise source.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    float next() {  // -1 to 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) * (2.f / 4294967296.f) - 1.f;
    }

private:
    std::uint32_t state_;
};

// Two detuned saws and a sub-octave pulse through a two-stage low-pass
// whose cutoff follows the pitch; the pitch glides to its target so speed
// changes between frames do not step.
class EngineNote {
public:
    void setTarget(float hz) { target_ = hz; }
    void jumpTo(float hz) { hz_ = target_ = hz; }
    float next();

private:
    float hz_ = kIdleHz, target_ = kIdleHz;
    float saw1_ = 0.f, saw2_ = 0.37f, sub_ = 0.f;
    float lp1_ = 0.f, lp2_ = 0.f, rumble_ = 0.f;
    Noise noise_{0x1234567u};
};

// Band-passed noise whose centre sweeps slowly, over a low noise body.
class NitroWhoosh {
public:
    float next();

private:
    Noise noise_{0xabcdef1u};
    float low_ = 0.f, band_ = 0.f, body_ = 0.f;
    float lfo_ = 0.f;
};

// A tyre sliding over tarmac: a squeal (a high tone that wavers) over
// band-passed hiss.
class TyreSkid {
public:
    float next();

private:
    Noise noise_{0x5eed5u};
    float low_ = 0.f, band_ = 0.f;
    float phase_ = 0.f, wobble_ = 0.f;
};

// Wheels on loose ground: dark rumbling noise with random stone crackles.
class GravelRumble {
public:
    float next();

private:
    Noise noise_{0x9a7e1u};
    float low1_ = 0.f, low2_ = 0.f;
    float crackle_ = 0.f, crackleLow_ = 0.f;
};

}  // namespace dl::fe::synth
