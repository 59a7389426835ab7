// The start lights' two sounds: both are clips the mixer knows, each
// play() is heard once and ends, and the beep at the release is higher and
// longer than the beep of a light.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "frontend/audio/AudioOut.h"
#include "platform/engine/AudioSource.h"

namespace dl {
namespace {

using fe::AudioOut;

constexpr int kFrameSamples = AudioOut::kRate / 60;

// Mono, the left channel of the mix, one game frame at a time.
std::vector<float> listen(AudioOut& audio, Engine& engine, double seconds) {
    std::vector<float> stereo(static_cast<std::size_t>(2 * kFrameSamples)), left;
    for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) {
        audio.update(engine, 1.f / 60.f);
        audio.mix(stereo.data(), kFrameSamples);
        for (int i = 0; i < kFrameSamples; ++i) left.push_back(stereo[static_cast<std::size_t>(2 * i)]);
    }
    return left;
}

// How long the sound is above a thousandth of full scale, in seconds.
double heardFor(const std::vector<float>& s) {
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 1e-3f) {
            first = std::min(first, i);
            last = i;
        }
    return first < s.size() ? static_cast<double>(last - first) / AudioOut::kRate : 0.0;
}

// A coarse pitch: for a sine of f Hz, rms(difference) / rms = 2 sin(pi f / rate).
double pitchHz(const std::vector<float>& s) {
    double e = 0.0, d = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        e += double(s[i]) * s[i];
        d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    return e > 0.0 ? std::asin(std::min(1.0, std::sqrt(d / e) / 2.0)) * AudioOut::kRate / 3.14159265 : 0.0;
}

TEST(StartBeepsTest, EachLightBeepsOnceAndTheGoBeepsHigherAndLonger) {
    struct Heard {
        double seconds, hz;
    };
    std::vector<Heard> heard;
    for (const char* clip : {"start_beep", "start_go"}) {
        SCOPED_TRACE(clip);
        test::Bench bench;
        AudioOut audio;
        AudioSource* beep = nullptr;
        bench.load("race", [&](Scene& s) {
            beep = s.createObject("Beep")->addComponent<AudioSource>();
            beep->clip = clip;
        });
        EXPECT_EQ(heardFor(listen(audio, *bench.engine, 0.2)), 0.0) << "silent until played";
        beep->play();
        const std::vector<float> once = listen(audio, *bench.engine, 1.0);
        for (const LogLine& l : bench.engine->log().lines())
            EXPECT_EQ(l.text.find("no clip named"), std::string::npos) << l.text;
        heard.push_back({heardFor(once), pitchHz(once)});
        EXPECT_GT(heard.back().seconds, 0.05);
        EXPECT_LT(heard.back().seconds, 0.6) << "a short sound";
        EXPECT_EQ(heardFor(listen(audio, *bench.engine, 0.5)), 0.0) << "and only once";
    }
    EXPECT_GT(heard[1].hz, 1.5 * heard[0].hz) << "the go is higher";
    EXPECT_GT(heard[1].seconds, heard[0].seconds) << "and longer";
}

}  // namespace
}  // namespace dl
