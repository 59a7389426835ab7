#include "frontend/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace dl::fe::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kTwoPiF = 6.2831853f;

float midiHz(int note) { return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f); }

// A band-limited step correction for the oscillators' jumps (PolyBLEP).
float blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

// A sine table read by phase in cycles, 0 to 1.
float sineAt(float phase) {
    constexpr int kSize = 2048;
    static const std::array<float, kSize + 1> kTable = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
        return t;
    }();
    const float f = phase * kSize;
    const auto i = static_cast<std::size_t>(f);
    return kTable[i] + (kTable[i + 1] - kTable[i]) * (f - static_cast<float>(i));
}

// A phase that turns `hz` times a second.
struct Phase {
    float at = 0.f, step = 0.f;
    explicit Phase(double hz) : step(static_cast<float>(hz / kRate)) {}
    float next() {
        const float now = at;
        at += step;
        if (at >= 1.f) at -= 1.f;
        return now;
    }
    float sine() { return sineAt(next()); }
    float triangle() { return 4.f * std::abs(next() - 0.5f) - 1.f; }
};

// The per-sample factor of a decay exp(-rate * t).
float decayPerSample(double rate) { return static_cast<float>(std::exp(-rate / kRate)); }

// A mono buffer that sounds placed past its end wrap to its start, so the
// release of the last bar rings into the first and the loop has no seam.
struct LoopBuffer {
    std::vector<float> samples;

    explicit LoopBuffer(double seconds) : samples(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.f) {}

    // Adds `length` seconds of voice() from `start`, with a short fade at
    // the end so nothing is cut with a click. The voice is called once per
    // sample in order, so it keeps its own phases and envelopes.
    template <class Voice>
    void add(double start, double length, Voice voice) {
        const std::size_t size = samples.size();
        std::size_t j = static_cast<std::size_t>(std::lround(start * kRate)) % size;
        const long n = std::lround(length * kRate);
        const long fade = std::lround(0.005 * kRate);
        for (long i = 0; i < n; ++i) {
            float s = voice();
            if (n - i < fade) s *= static_cast<float>(n - i) / static_cast<float>(fade);
            samples[j] += s;
            if (++j == size) j = 0;
        }
    }

    void normalize(float peak) {
        float top = 0.f;
        for (float s : samples) top = std::max(top, std::abs(s));
        if (top > 0.f)
            for (float& s : samples) s *= peak / top;
    }
};

// A linear rise over `seconds`, then 1.
struct Attack {
    float level = 0.f, step;
    explicit Attack(double seconds) : step(static_cast<float>(1.0 / (seconds * kRate))) {}
    float next() {
        const float now = level;
        level = std::min(1.f, level + step);
        return now;
    }
};

// --- the instruments of the tunes ---

void pad(LoopBuffer& b, double start, double length, float hz, float level) {
    constexpr double kRelease = 0.4;
    const float fall = decayPerSample(9.0);
    const long held = std::lround(length * kRate);
    long i = 0;
    float release = level;
    Attack attack(0.08);
    Phase a(hz), c(hz * 1.004), octave(hz * 2.0);
    b.add(start, length + kRelease, [=]() mutable {
        if (i++ > held) release *= fall;
        const float tone = 0.5f * (a.triangle() + c.triangle()) + 0.2f * octave.sine();
        return tone * attack.next() * release;
    });
}

// Three sine partials, at `multiples` of `hz` with `levels`, under an
// attack and an exponential decay.
void partials(LoopBuffer& b, double start, double length, float hz, std::array<float, 3> multiples,
              std::array<float, 3> levels, double attack, double decay, float level) {
    const float fall = decayPerSample(decay);
    float env = level;
    Attack rise(attack);
    Phase p1(hz * multiples[0]), p2(hz * multiples[1]), p3(hz * multiples[2]);
    b.add(start, length, [=]() mutable {
        const float tone = levels[0] * p1.sine() + levels[1] * p2.sine() + levels[2] * p3.sine();
        const float out = tone * env * rise.next();
        env *= fall;
        return out;
    });
}

void bass(LoopBuffer& b, double start, double length, float hz) {
    partials(b, start, length, hz, {1.f, 2.f, 3.f}, {1.f, 0.35f, 0.12f}, 0.004, 3.5, 0.42f);
}

void pluck(LoopBuffer& b, double start, float hz, float level) {
    // Odd partials only, for a hollow, bell-like note.
    partials(b, start, 0.4, hz, {1.f, 3.f, 5.f}, {1.f, 0.3f, 0.1f}, 0.002, 9.0, level);
}

void kick(LoopBuffer& b, double start) {
    const float fall = decayPerSample(8.0), sweepFall = decayPerSample(35.0);
    float env = 0.75f, sweep = 1.f, phase = 0.f;
    b.add(start, 0.4, [=]() mutable {
        // The pitch falls from 145 Hz to 45 Hz.
        const float out = sineAt(phase) * env;
        phase += (45.f + 100.f * sweep) / kRate;
        if (phase >= 1.f) phase -= 1.f;
        sweep *= sweepFall;
        env *= fall;
        return out;
    });
}

void snare(LoopBuffer& b, double start, Noise& noise) {
    const float rattleFall = decayPerSample(20.0), toneFall = decayPerSample(30.0);
    float rattle = 0.3f, tone = 0.22f;
    Phase body(185.0);
    b.add(start, 0.25, [&noise, rattleFall, toneFall, rattle, tone, body]() mutable {
        const float out = noise.next() * rattle + body.sine() * tone;
        rattle *= rattleFall;
        tone *= toneFall;
        return out;
    });
}

void hat(LoopBuffer& b, double start, Noise& noise, float level) {
    const float fall = decayPerSample(70.0);
    float last = 0.f, env = level;
    b.add(start, 0.08, [&noise, fall, last, env]() mutable {
        const float n = noise.next();
        const float high = n - last;  // a first difference keeps only the hiss
        last = n;
        const float out = high * env;
        env *= fall;
        return out;
    });
}

// One tune: four bars of four beats; the patterns have a step per eighth.
struct Pattern {
    double bpm;
    std::array<std::array<int, 3>, 4> chords;  // MIDI notes, one chord a bar
    std::array<int, 4> roots;                  // the bass note of each bar
    std::string_view bass;                     // x root, o octave up
    std::string_view kick, snare, hat;         // x hit
    std::string_view arp;                      // 0-2 chord tone, 3 the root an octave up
    float padLevel, arpLevel;
};

constexpr Pattern kMenu{96.0,
                        {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}},
                        {36, 33, 29, 31},
                        "x...x.o.",
                        "x...x...",
                        "........",
                        "..x...x.",
                        "0.1.2.1.",
                        0.16f,
                        0.10f};
constexpr Pattern kRace{140.0,
                        {{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}},
                        {33, 29, 36, 31},
                        "xxoxxxox",
                        "x.x.x.x.",
                        "..x...x.",
                        "xxxxxxxx",
                        "01213121",
                        0.12f,
                        0.09f};
constexpr Pattern kEnding{84.0,
                          {{{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}}},
                          {29, 26, 34, 36},
                          "x..x..x.",
                          "x.....x.",
                          "....x...",
                          "x.x.x.x.",
                          "0.1.2.3.",
                          0.18f,
                          0.11f};

std::vector<float> render(const Pattern& p) {
    const double eighth = 30.0 / p.bpm;
    const double bar = eighth * 8.0;
    LoopBuffer b(bar * 4.0);
    Noise noise(0x51ed27u);
    for (int k = 0; k < 4; ++k) {
        const double at = bar * k;
        const auto& chord = p.chords[static_cast<std::size_t>(k)];
        for (int note : chord) pad(b, at, bar, midiHz(note), p.padLevel);
        for (int s = 0; s < 8; ++s) {
            const double t = at + eighth * s;
            const auto step = static_cast<std::size_t>(s);
            const int root = p.roots[static_cast<std::size_t>(k)];
            if (p.bass[step] == 'x') bass(b, t, eighth * 1.9, midiHz(root));
            if (p.bass[step] == 'o') bass(b, t, eighth * 1.9, midiHz(root + 12));
            if (p.kick[step] == 'x') kick(b, t);
            if (p.snare[step] == 'x') snare(b, t, noise);
            if (p.hat[step] == 'x') hat(b, t, noise, s % 2 ? 0.07f : 0.11f);
            const char a = p.arp[step];
            if (a >= '0' && a <= '2') pluck(b, t, midiHz(chord[static_cast<std::size_t>(a - '0')] + 12), p.arpLevel);
            if (a == '3') pluck(b, t, midiHz(chord[0] + 24), p.arpLevel);
        }
    }
    b.normalize(0.85f);
    return std::move(b.samples);
}

// A sine note with a quick attack and an exponential decay, faded to zero at its end.
void blip(std::vector<float>& out, double start, double length, float hz, float decay, float level) {
    const auto n0 = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    if (out.size() < n0 + n) out.resize(n0 + n, 0.f);
    const float fall = decayPerSample(decay);
    float env = level;
    Attack rise(0.003);
    Phase tone(hz), octave(hz * 2.0);
    for (std::size_t i = 0; i < n; ++i) {
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.004f * kRate));
        out[n0 + i] += (tone.sine() + 0.25f * env * octave.sine()) * env * rise.next() * end;
        env *= fall;
    }
}

}  // namespace

std::vector<float> coinChime() {
    std::vector<float> out;
    blip(out, 0.0, 0.085, 987.8f, 18.f, 0.6f);    // B5
    blip(out, 0.075, 0.32, 1318.5f, 9.f, 0.7f);   // then E6
    return out;
}

std::vector<float> neutralBlip() {
    std::vector<float> out;
    blip(out, 0.0, 0.09, 660.f, 30.f, 0.5f);
    return out;
}

std::vector<float> startBeep() {
    std::vector<float> out;
    blip(out, 0.0, 0.14, 880.f, 10.f, 0.45f);  // A5
    return out;
}

std::vector<float> startGo() {
    std::vector<float> out;
    blip(out, 0.0, 0.5, 1760.f, 4.f, 0.55f);  // A6
    return out;
}

std::vector<float> impactThump() {
    constexpr double kLength = 0.32;
    const auto n = static_cast<std::size_t>(kLength * kRate);
    std::vector<float> out(n, 0.f);
    const float bodyFall = decayPerSample(14.0), sweepFall = decayPerSample(25.0), noiseFall = decayPerSample(60.0);
    float body = 1.f, sweep = 1.f, crunch = 0.6f, phase = 0.f, dark = 0.f;
    Noise noise(0x7b0a5u);
    Attack rise(0.002);
    for (std::size_t i = 0; i < n; ++i) {
        // The knock falls from 150 Hz to 45 Hz under a short crunch below a
        // kilohertz or so, which the engine's own low notes do not mask.
        phase += (45.f + 105.f * sweep) / kRate;
        if (phase >= 1.f) phase -= 1.f;
        dark += 0.12f * (noise.next() - dark);
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.01f * kRate));
        out[i] = (0.8f * sineAt(phase) * body + 2.2f * dark * crunch) * rise.next() * end;
        body *= bodyFall;
        sweep *= sweepFall;
        crunch *= noiseFall;
    }
    return out;
}

std::vector<float> placeUp() {
    std::vector<float> out;
    blip(out, 0.0, 0.07, 1174.7f, 20.f, 0.45f);   // D6
    blip(out, 0.065, 0.2, 1568.0f, 12.f, 0.5f);   // then G6
    return out;
}

std::vector<float> placeDown() {
    std::vector<float> out;
    blip(out, 0.0, 0.07, 784.0f, 20.f, 0.45f);    // G5
    blip(out, 0.065, 0.2, 587.3f, 12.f, 0.5f);    // then D5
    return out;
}

std::vector<float> tune(Tune which) {
    switch (which) {
        case Tune::Menu: return render(kMenu);
        case Tune::Race: return render(kRace);
        case Tune::Ending: return render(kEnding);
    }
    return {};
}

float EngineNote::next() {
    constexpr float kGlide = 1.f / (0.05f * kRate);  // about 50 ms to settle
    hz_ += (target_ - hz_) * kGlide;
    const float d1 = hz_ / kRate, d2 = hz_ * 1.011f / kRate, ds = hz_ * 0.5f / kRate;
    saw1_ += d1;
    if (saw1_ >= 1.f) saw1_ -= 1.f;
    saw2_ += d2;
    if (saw2_ >= 1.f) saw2_ -= 1.f;
    sub_ += ds;
    if (sub_ >= 1.f) sub_ -= 1.f;
    const float s1 = 2.f * saw1_ - 1.f - blep(saw1_, d1);
    const float s2 = 2.f * saw2_ - 1.f - blep(saw2_, d2);
    // A 35% pulse an octave down gives the note its beat.
    constexpr float kWidth = 0.35f;
    float pulse = sub_ < kWidth ? 1.f : -1.f;
    pulse += blep(sub_, ds);
    float shifted = sub_ + 1.f - kWidth;
    if (shifted >= 1.f) shifted -= 1.f;
    pulse -= blep(shifted, ds);
    rumble_ += 0.02f * (noise_.next() - rumble_);
    const float x = 0.4f * s1 + 0.4f * s2 + 0.45f * pulse + 1.2f * rumble_;
    // The cutoff rises with the pitch, so the note brightens as it revs.
    const float w = kTwoPiF * (3.5f * hz_ + 300.f) / kRate;
    const float a = w / (1.f + w);
    lp1_ += a * (x - lp1_);
    lp2_ += a * (lp1_ - lp2_);
    return lp2_;
}

float NitroWhoosh::next() {
    lfo_ += 0.6f / kRate;
    if (lfo_ >= 1.f) lfo_ -= 1.f;
    const float centre = 900.f + 600.f * std::sin(kTwoPiF * lfo_);
    const float f = 2.f * std::sin(3.1415927f * centre / kRate);
    constexpr float kDamping = 0.7f;
    const float n = noise_.next();
    // A state-variable filter: the band output is the whoosh.
    low_ += f * band_;
    const float high = n - low_ - kDamping * band_;
    band_ += f * high;
    body_ += 0.03f * (n - body_);
    return 1.1f * band_ + 1.8f * body_;
}

float TyreSkid::next() {
    // The squeal wavers a little, as a tyre at the edge of its grip does.
    wobble_ += 7.f / kRate;
    if (wobble_ >= 1.f) wobble_ -= 1.f;
    const float hz = 1250.f + 90.f * sineAt(wobble_);
    phase_ += hz / kRate;
    if (phase_ >= 1.f) phase_ -= 1.f;
    constexpr float kCentre = 2400.f, kDamping = 0.9f;
    static const float f = 2.f * std::sin(3.1415927f * kCentre / kRate);
    const float n = noise_.next();
    low_ += f * band_;
    const float high = n - low_ - kDamping * band_;
    band_ += f * high;
    return 0.35f * sineAt(phase_) + 0.9f * band_;
}

float GravelRumble::next() {
    const float n = noise_.next();
    // Two low-pass stages leave a rumble under 300 Hz or so.
    low1_ += 0.04f * (n - low1_);
    low2_ += 0.04f * (low1_ - low2_);
    // Now and then a stone: a click that dies in a few milliseconds.
    if (noise_.next() > 0.996f) crackle_ = noise_.next() > 0.f ? 1.f : -1.f;
    crackle_ *= 0.985f;
    crackleLow_ += 0.3f * (crackle_ - crackleLow_);
    return 4.f * low2_ + 0.35f * crackleLow_;
}

}  // namespace dl::fe::synth
