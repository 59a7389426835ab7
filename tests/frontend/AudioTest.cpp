// The sound output: which sources are heard, how the engine note follows
// its vehicle, one-shots, scene changes, the mix's level, and the device.
// The mix is measured by rendering it directly, one game frame at a time.

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "frontend/audio/AudioOut.h"
#include "frontend/audio/SoundTape.h"
#include "platform/engine/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {
namespace {

using fe::AudioOut;

// Renders the game's sound into memory and judges it by loudness, peak and a rough pitch. A test
// builds a scene, then repeats two steps per game frame: update() lets AudioOut look at the scene,
// and mix() writes the next sixtieth of a second into a Stereo. A change in the scene reaches the
// mix through update(), so that call comes first. AudioOut carries fades and gliding pitch from
// one stretch to the next, which is why many tests listen briefly and discard the result before
// measuring. The engine itself runs no frames while listening, so vehicles stay where they were
// put. The last two tests open an SDL device instead.
constexpr int kFrameSamples = AudioOut::kRate / 60;  // stereo frames per game frame

struct Stereo {
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return samples.size() / 2; }
    // The last stretch, or all of it when less was recorded. Tests use it to leave out a fade at
    // the start. Each frame is two floats, hence the factor 2.
    Stereo tail(double seconds) const {
        const auto n = std::min(frames(), static_cast<std::size_t>(seconds * AudioOut::kRate));
        return {std::vector<float>(samples.end() - static_cast<std::ptrdiff_t>(2 * n), samples.end())};
    }
    // Channel 0 is left, 1 is right, and -1 takes both. An empty recording gives 0 and not a
    // division by zero.
    double rms(int channel = -1) const {
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (channel < 0 || static_cast<int>(i % 2) == channel) {
                sum += double(samples[i]) * samples[i];
                ++n;
            }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    float peak() const {
        float p = 0.f;
        for (float s : samples) p = std::max(p, std::abs(s));
        return p;
    }
    // Compares with exact zero, so a fade has to end in true silence and not in a faint remainder.
    bool silent() const { return peak() == 0.f; }
    // A coarse pitch: for a sine of f Hz, rms(difference) / rms = 2 sin(pi f / rate).
    double brightnessHz() const {
        double e = 0.0, d = 0.0;
        // Reads the left channel only, and starts at the second frame because each step needs the
        // one before it.
        for (std::size_t i = 2; i < samples.size(); i += 2) {
            const double x = samples[i], dx = x - samples[i - 2];
            e += x * x;
            d += dx * dx;
        }
        // Takes sin x as x, which holds well for low notes: a 1000 Hz sine at a rate of 48000
        // gives a ratio of 0.1308 and comes back as about 999 Hz. For a mix of tones the result is
        // only good for comparison. Silence gives 0.
        return e > 0.0 ? std::sqrt(d / e) * AudioOut::kRate / (2.0 * 3.14159265) : 0.0;
    }
};

// An engine, its scene and the sound output, listened to frame by frame
// as the game does: engine frame, update, then a frame's worth of mix.
class AudioTest : public ::testing::Test {
protected:
    test::Bench bench;
    AudioOut audio;

    Engine& engine() { return *bench.engine; }
    void update() { audio.update(engine(), 1.f / 60.f); }
    Stereo listen(double seconds) {
        Stereo out;
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        out.samples.resize(static_cast<std::size_t>(2 * frames * kFrameSamples));
        for (int f = 0; f < frames; ++f) {
            update();
            audio.mix(out.samples.data() + 2 * f * kFrameSamples, kFrameSamples);
        }
        return out;
    }

    // The defaults make a looping source that starts by itself. One-shots pass false for both loop
    // and awake and are started with play(). The scene's object owns the component, so the pointer
    // is good only while that scene is loaded.
    static AudioSource* source(Scene& s, const std::string& clip, GameObject* parent = nullptr, bool loop = true,
                               bool awake = true, const std::string& name = "Sound") {
        auto* a = s.createObject(name, parent)->addComponent<AudioSource>();
        a->clip = clip;
        a->loop = loop;
        a->playOnAwake = awake;
        return a;
    }
    // A vehicle root with its controller; `engineSound` adds the looping note.
    static GameObject* vehicle(Scene& s, const std::string& tag, Vec3 at, bool engineSound = true) {
        GameObject* v = s.createObject(tag == "Player" ? "PlayerQuad1" : "OppQuad");
        v->setTag(tag);
        v->transform().setPosition(at);
        v->addComponent<VehicleController>();
        // A child of the vehicle, so the sound takes its place from the vehicle.
        if (engineSound) source(s, "engine", v, true, true, "EngineSound");
        return v;
    }
    static void setSpeed(GameObject* v, float metresPerSecond) {
        // vehicle() adds no Rigidbody itself, so this relies on the controller bringing one. A
        // negative speed means reversing.
        v->getComponent<Rigidbody>()->velocity = v->transform().forward() * metresPerSecond;
    }
};

TEST_F(AudioTest, SoundSettingMutesEverythingExactly) {
    bench.load("race", [](Scene& s) {
        source(s, "race_music", nullptr, true, true, "backgrndMusic");
        GameObject* bike = vehicle(s, "Player", {0, 0, 0});
        source(s, "nitro", bike)->play();
    });
    EXPECT_GT(listen(0.5).rms(), 0.02);

    engine().setListenerPaused(true);
    listen(0.1);  // the mute ramps over a few milliseconds
    EXPECT_TRUE(listen(1.0).silent());

    engine().setListenerPaused(false);
    // Leaves out the first 0.1 s, in which the sound ramps back up.
    EXPECT_GT(listen(0.5).tail(0.4).rms(), 0.02);
}

TEST_F(AudioTest, MusicIsHeardOnlyWhileItsObjectIsActive) {
    AudioSource* music = nullptr;
    bench.load("menu", [&](Scene& s) {
        music = source(s, "menu_music", nullptr, true, true, "backgrndMusic");
        // Switched off inside the builder, so the source is never active before the first update.
        music->gameObject().setActive(false);  // the Music setting is off
    });
    EXPECT_TRUE(listen(1.0).silent());

    music->gameObject().setActive(true);
    EXPECT_GT(listen(0.6).tail(0.5).rms(), 0.02);

    music->gameObject().setActive(false);
    listen(0.5);  // fades out
    EXPECT_TRUE(listen(0.5).silent());
}

TEST_F(AudioTest, EachTuneLoopsAndTheyDiffer) {
    std::vector<Stereo> openings;
    for (const char* clip : {"menu_music", "race_music", "ending_music"}) {
        SCOPED_TRACE(clip);
        // A bench and an output for each tune, so no fade from the one before gets into the
        // measurement.
        test::Bench b;
        AudioOut out;
        b.load(clip, [&](Scene& s) { source(s, clip, nullptr, true, true, "backgrndMusic"); });
        Stereo heard;
        const int frames = 14 * 60;  // longer than any tune
        heard.samples.resize(static_cast<std::size_t>(2 * frames * kFrameSamples));
        for (int f = 0; f < frames; ++f) {
            out.update(*b.engine, 1.f / 60.f);
            out.mix(heard.samples.data() + 2 * f * kFrameSamples, kFrameSamples);
        }
        EXPECT_GT(heard.tail(1.0).rms(), 0.02) << "still playing after its end";
        EXPECT_LT(heard.peak(), 1.f);
        // Keeps the first two seconds: two floats per frame, times two seconds of frames.
        openings.push_back({std::vector<float>(heard.samples.begin(), heard.samples.begin() + 2 * 2 * AudioOut::kRate)});
    }
    for (std::size_t i = 0; i < openings.size(); ++i)
        for (std::size_t j = i + 1; j < openings.size(); ++j) {
            double dot = 0.0;
            for (std::size_t k = 0; k < openings[i].samples.size(); ++k)
                dot += double(openings[i].samples[k]) * openings[j].samples[k];
            const double n = static_cast<double>(openings[i].samples.size());
            // The mean product divided by both levels: 1 for identical tunes, -1 for inverted
            // ones, near 0 for unrelated ones. Dividing by the levels keeps a quiet tune from
            // passing merely because it is quiet.
            const double correlation = dot / n / (openings[i].rms() * openings[j].rms());
            EXPECT_LT(std::abs(correlation), 0.5) << "tunes " << i << " and " << j;
        }
}

TEST_F(AudioTest, CoinPlaysOncePerPlayThenEnds) {
    AudioSource* coin = nullptr;
    bench.load("race", [&](Scene& s) { coin = source(s, "coin", vehicle(s, "Player", {}, false), false, false); });
    EXPECT_TRUE(listen(0.3).silent());

    coin->play();
    const Stereo once = listen(1.0);
    EXPECT_GT(once.peak(), 0.05f);
    EXPECT_TRUE(once.tail(0.4).silent()) << "a one-shot ends";
    // The flag stays set after the chime has ended, so the output has to go by calls to play() and
    // not by the flag.
    ASSERT_TRUE(coin->playing);
    EXPECT_TRUE(listen(0.5).silent()) << "still `playing`, but no new play()";

    // Two pickups in two frames the mixer sees at once: two chimes, both heard.
    coin->play();
    // An update with no mix after it, so both plays are waiting when the next samples are
    // rendered.
    update();
    coin->play();
    const Stereo twice = listen(0.5);
    // Half a second at 48000 frames per second, the same length as the stretch it is compared
    // with.
    const Stereo onceOpening{{once.samples.begin(), once.samples.begin() + 2 * 24000}};
    // One chime restarted would give a ratio near 1, and two equal ones starting together near 2.
    // The bound lies between.
    EXPECT_GT(twice.rms(), 1.6 * onceOpening.rms());

    // A pickup while the Sound setting is off is never heard later.
    listen(0.5);
    engine().setListenerPaused(true);
    // Lets the output see the mute before the coin is played. The update after play() then meets
    // the new play while muted, and it must be dropped there and not kept for later.
    update();
    coin->play();
    update();
    engine().setListenerPaused(false);
    EXPECT_TRUE(listen(0.5).silent());
}

TEST_F(AudioTest, EnginePitchRisesWithSpeed) {
    GameObject* bike = nullptr;
    bench.load("race", [&](Scene& s) { bike = vehicle(s, "Player", {}); });
    const float top = bike->getComponent<VehicleController>()->tuning.topSpeed;
    std::vector<double> pitch;
    for (float fraction : {0.f, 0.5f, 1.f}) {
        setSpeed(bike, fraction * top);
        listen(0.4);  // the pitch glides to the new speed
        pitch.push_back(listen(1.0).brightnessHz());
    }
    EXPECT_LT(pitch[0] * 1.2, pitch[1]);
    EXPECT_LT(pitch[1] * 1.2, pitch[2]);
    EXPECT_GT(pitch[2], 1.8 * pitch[0]);
    setSpeed(bike, -0.5f * top);  // reversing revs the engine too
    listen(0.4);
    // Half of top speed in reverse has to sound like half of top speed forwards, within a tenth,
    // so the pitch follows the size of the speed and not its sign.
    EXPECT_NEAR(listen(1.0).brightnessHz(), pitch[1], 0.1 * pitch[1]);
}

TEST_F(AudioTest, RivalsAreQuieterAndFadeWithDistance) {
    struct Case {
        const char* what;
        bool rival;
        Vec3 at;
    };
    const Case cases[] = {
        {"the player's engine", false, {0, 0, 0}},
        {"a rival alongside", true, {3, 0, 0}},
        {"a rival 60 m to the right", true, {60, 0, 0}},
        {"a rival 400 m away", true, {0, 0, 400}},
    };
    std::vector<Stereo> heard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Bench b;
        AudioOut out;
        b.load("race", [&](Scene& s) {
            // The player's vehicle is present in every case, at the origin, but has no engine
            // sound in the rival cases, so the level measured there is the rival's alone.
            vehicle(s, "Player", {0, 0, 0}, !c.rival);
            if (c.rival) vehicle(s, "AI1", c.at);
        });
        Stereo st;
        st.samples.resize(static_cast<std::size_t>(2 * 60 * kFrameSamples));
        for (int f = 0; f < 60; ++f) {
            out.update(*b.engine, 1.f / 60.f);
            out.mix(st.samples.data() + 2 * f * kFrameSamples, kFrameSamples);
        }
        // Measures the second half only, once the sound has had time to settle.
        heard.push_back(st.tail(0.5));
    }
    EXPECT_GT(heard[0].rms(), 1.2 * heard[1].rms());
    EXPECT_GT(heard[1].rms(), 2.0 * heard[2].rms());
    EXPECT_GT(heard[2].rms(), 0.0);
    EXPECT_GT(heard[2].rms(1), 1.5 * heard[2].rms(0)) << "a rival on the right is heard on the right";
    // At 400 m the rival must be cut off completely. A very quiet remainder would fail here.
    EXPECT_TRUE(heard[3].silent());
}

// The race's balance, each sound heard on its own bench: the music close to
// the player's engine at cruising speed, the engine a little under the
// music when both play, and a coin or a nitro burst clearly above the two.
TEST_F(AudioTest, TheRaceMixKeepsMusicNearTheEngineAndEffectsAboveBoth) {
    struct Mix {
        const char* what;
        bool music, engine, coin, nitro;
    };
    const Mix mixes[] = {
        {"music", true, false, false, false},
        {"engine", false, true, false, false},
        {"music and engine", true, true, false, false},
        {"a coin over music and engine", true, true, true, false},
        {"nitro over music and engine", true, true, false, true},
    };
    std::vector<Stereo> heard;
    for (const Mix& p : mixes) {
        SCOPED_TRACE(p.what);
        test::Bench b;
        AudioOut out;
        AudioSource* coin = nullptr;
        GameObject* bike = nullptr;
        b.load("race", [&](Scene& s) {
            if (p.music) source(s, "race_music", nullptr, true, true, "backgrndMusic");
            bike = vehicle(s, "Player", {}, p.engine);
            // Present in every mix, even where it is not played, so an idle source is part of each
            // scene measured.
            coin = source(s, "coin", bike, false, false);
            if (p.nitro) source(s, "nitro", bike);
        });
        setSpeed(bike, 0.8f * bike->getComponent<VehicleController>()->tuning.topSpeed);
        auto run = [&](double seconds) {
            Stereo st;
            const int frames = static_cast<int>(seconds * 60.0);
            st.samples.resize(static_cast<std::size_t>(2 * frames * kFrameSamples));
            for (int f = 0; f < frames; ++f) {
                out.update(*b.engine, 1.f / 60.f);
                out.mix(st.samples.data() + 2 * f * kFrameSamples, kFrameSamples);
            }
            return st;
        };
        run(1.0);  // the engine settles on its note
        if (p.coin) coin->play();
        // The coin is short, so a long window would average it with the time after it ended. The
        // others get three seconds, to even out the music's loud and quiet moments.
        heard.push_back(run(p.coin ? 0.25 : 3.0));
    }
    auto dB = [](double a, double b) { return 20.0 * std::log10(a / b); };
    const double music = heard[0].rms(), engine = heard[1].rms(), both = heard[2].rms();
    // Unrelated sounds add in power, so the engine's share is what remains after the music's power
    // is taken away: 0.125 together and 0.1 for the music leave 0.075. The max keeps the root real
    // if the two together measure quieter than the music alone.
    const double engineUnderMusic = std::sqrt(std::max(0.0, both * both - music * music));
    std::printf("music %.1f dBFS, engine %.1f dBFS (%.1f dBFS under music), both %.1f dBFS, "
                "coin %.1f dBFS, nitro %.1f dBFS\n",
                dB(music, 1), dB(engine, 1), dB(engineUnderMusic, 1), dB(both, 1), dB(heard[3].rms(), 1),
                dB(heard[4].rms(), 1));
    // Six dB is about a factor of two in level, in either direction.
    EXPECT_LT(std::abs(dB(music, engine)), 6.0) << "the music is heard against the engine";
    EXPECT_LT(dB(engineUnderMusic, engine), -1.0) << "the engine makes way for the music";
    // An engine share of zero gives minus infinity dB, so this lower bound also catches an engine
    // that vanished under the music.
    EXPECT_GT(dB(engineUnderMusic, engine), -6.0) << "... but only a little";
    EXPECT_GT(dB(heard[3].rms(), both), 4.0) << "a coin stands out";
    EXPECT_GT(dB(heard[4].rms(), both), 3.0) << "a nitro burst stands out";
}

// The bike's noises beside its engine at cruising speed, each heard on its
// own bench at full volume: a hard knock's thump about the engine's own
// peak, not much above it; the squeal and the gravel a layer under the
// engine yet clearly heard; the place blips about as a start beep. A
// looping noise is heard only while it plays, and none is taken for an
// unknown clip.
TEST_F(AudioTest, TheBikesNoisesSitByItsEngine) {
    struct Alone {
        const char* clip;
        bool loop;
    };
    const Alone sounds[] = {{"engine", true}, {"thump", false}, {"skid", true}, {"gravel", true},
                            {"place_up", false}, {"place_down", false}, {"start_beep", false}};
    std::vector<Stereo> heard;
    for (const Alone& a : sounds) {
        SCOPED_TRACE(a.clip);
        test::Bench b;
        AudioOut out;
        GameObject* bike = nullptr;
        AudioSource* noise = nullptr;
        b.load("race", [&](Scene& s) {
            bike = vehicle(s, "Player", {}, false);
            noise = source(s, a.clip, bike, a.loop, a.loop);
        });
        setSpeed(bike, 0.8f * bike->getComponent<VehicleController>()->tuning.topSpeed);
        Stereo st;
        const int frames = 60;
        st.samples.resize(static_cast<std::size_t>(2 * frames * kFrameSamples));
        for (int f = 0; f < frames; ++f) {
            if (f == 0 && !a.loop) noise->play();
            if (f == 40 && a.loop) noise->stop();
            out.update(*b.engine, 1.f / 60.f);
            out.mix(st.samples.data() + 2 * f * kFrameSamples, kFrameSamples);
        }
        for (const LogLine& line : b.engine->log().lines())
            EXPECT_EQ(line.text.find("no clip named"), std::string::npos) << line.text;
        if (a.loop) {
            EXPECT_TRUE(st.tail(0.25).silent()) << "stopped, it is gone";
        }
        // What was heard while it played: the first half second.
        heard.push_back(Stereo{{st.samples.begin(), st.samples.begin() + 2 * 24000}});
    }
    auto dB = [](double a, double b) { return 20.0 * std::log10(a / b); };
    const Stereo &engine = heard[0], &thump = heard[1], &skid = heard[2], &gravel = heard[3];
    std::printf("engine peak %.1f dBFS rms %.1f; thump peak %.1f; skid rms %.1f; gravel rms %.1f; "
                "place up peak %.1f, down %.1f; start beep peak %.1f dBFS\n",
                dB(engine.peak(), 1), dB(engine.rms(), 1), dB(thump.peak(), 1), dB(skid.rms(), 1),
                dB(gravel.rms(), 1), dB(heard[4].peak(), 1), dB(heard[5].peak(), 1), dB(heard[6].peak(), 1));
    EXPECT_LT(dB(thump.peak(), engine.peak()), 3.0) << "a hard knock, not much over the engine";
    EXPECT_GT(dB(thump.peak(), engine.peak()), -3.0) << "... but as loud as it";
    for (const Stereo* layer : {&skid, &gravel}) {
        EXPECT_LT(dB(layer->rms(), engine.rms()), -2.0) << "a layer under the engine";
        EXPECT_GT(dB(layer->rms(), engine.rms()), -14.0) << "... that is heard";
    }
    for (int k : {4, 5}) EXPECT_LT(std::abs(dB(heard[static_cast<std::size_t>(k)].peak(), heard[6].peak())), 4.0);
}

// The tape writes a game frame's worth of the mix for each frame, the
// fractions carried, whatever the frame time: a second of 1/60 s frames
// or of 1/7 s frames is a second of sound, with what played in it.
TEST_F(AudioTest, TheTapeRecordsTheMixInGameTime) {
    const auto path = std::filesystem::temp_directory_path() / ("dustline-tape-" + std::to_string(::getpid()) + ".raw");
    for (const int perSecond : {60, 7}) {
        SCOPED_TRACE(perSecond);
        AudioSource* coin = nullptr;
        bench.load("race", [&](Scene& s) { coin = source(s, "coin", nullptr, false, false); });
        {
            fe::SoundTape tape;
            std::string error;
            ASSERT_TRUE(tape.open(path.string(), error)) << error;
            coin->play();
            for (int f = 0; f < perSecond; ++f) {
                audio.update(engine(), 1.f / static_cast<float>(perSecond));
                tape.add(audio, 1.0 / perSecond);
            }
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<float> samples(2 * AudioOut::kRate + 64);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
        const auto read = static_cast<std::size_t>(in.gcount()) / sizeof(float);
        EXPECT_NEAR(static_cast<double>(read), 2.0 * AudioOut::kRate, 2.0) << "a second of stereo";
        samples.resize(read);
        EXPECT_GT(Stereo{samples}.peak(), 0.05f) << "the coin is on it";
    }
    std::filesystem::remove(path);
    fe::SoundTape nowhere;
    std::string error;
    EXPECT_FALSE(nowhere.open("/nonexistent-folder/tape.raw", error));
    EXPECT_NE(error.find("/nonexistent-folder/tape.raw"), std::string::npos) << error;
}

TEST_F(AudioTest, SceneChangeSilencesTheOldScene) {
    bench.load("race", [](Scene& s) {
        source(s, "race_music", nullptr, true, true, "backgrndMusic");
        GameObject* bike = vehicle(s, "Player", {});
        source(s, "coin", bike, false, true);
    });
    EXPECT_GT(listen(0.2).rms(), 0.02);
    // Nothing tells the output about the change. It has to notice at its next update that its
    // sources are gone.
    bench.load("empty", [](Scene& s) { s.createObject("Nothing"); });
    listen(0.5);  // the music fades out
    EXPECT_TRUE(listen(0.5).silent());
}

TEST_F(AudioTest, UnknownClipBlipsOnceAndIsLoggedOnce) {
    bench.load("odd", [](Scene& s) { source(s, "mystery_loop", nullptr, true, true); });
    const Stereo heard = listen(1.0);
    EXPECT_GT(heard.peak(), 0.02f);
    EXPECT_TRUE(heard.tail(0.5).silent());
    int warnings = 0;
    for (const LogLine& line : engine().log().lines())
        if (line.text.find("mystery_loop") != std::string::npos) ++warnings;
    // The output met this source in each of the 60 updates, so it has to remember that it has
    // already complained.
    EXPECT_EQ(warnings, 1);
}

TEST_F(AudioTest, CrowdedMixStaysInRange) {
    std::vector<AudioSource*> coins;
    bench.load("race", [&](Scene& s) {
        // Twice the usual volume, with 80 coins, a nitro and five engines on top, to push the
        // plain sum far beyond full scale.
        source(s, "race_music", nullptr, true, true, "backgrndMusic")->volume = 2.f;
        GameObject* bike = vehicle(s, "Player", {});
        source(s, "nitro", bike)->play();
        for (int k = 0; k < 4; ++k) vehicle(s, "AI" + std::to_string(k + 1), {float(k), 0, 2});
        for (int k = 0; k < 80; ++k) coins.push_back(source(s, "coin", bike, false, false));
    });
    for (AudioSource* c : coins) c->play();
    const Stereo heard = listen(1.0);
    // Asserts, so that it stops at the first bad sample and does not report thousands.
    for (float s : heard.samples) ASSERT_TRUE(std::isfinite(s) && std::abs(s) <= 1.f) << s;
    // The range must not be kept by turning the whole mix down to almost nothing.
    EXPECT_GT(heard.rms(), 0.05);
}

// Sets an environment variable for the scope, then puts it back.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        // Copied at once, because the text getenv points to may be changed by the setenv that
        // follows.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        // A variable that was set but empty is put back as empty, and one that was not set is
        // removed. The optional keeps the two apart.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(AudioTest, OpenWithoutADriverGivesAOneLineReason) {
    // SDL picks its driver when audio is initialised, so the variable set below would have no
    // effect if audio were already up.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already up in this process";
    EnvVar driver("SDL_AUDIODRIVER", "no_such_driver");
    std::string error;
    EXPECT_FALSE(audio.open(error));
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "a failed open leaves SDL audio down";
}

TEST_F(AudioTest, DiskDeviceRecordsTheMix) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already up in this process";
    // The process id keeps test processes running side by side from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dustline_audio_" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    // Both variables have to be in place before open(), and stay so until the test ends.
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar path("SDL_DISKAUDIOFILE", file.string());
    bench.load("menu", [](Scene& s) { source(s, "menu_music", nullptr, true, true, "backgrndMusic"); });

    // Held by pointer so that the test can destroy it, and so close the device, before reading the
    // finished file.
    auto out = std::make_unique<AudioOut>();
    std::string error;
    if (!out->open(error)) GTEST_SKIP() << "no disk audio device: " << error;
    // The disk device writes in real time from the moment it opens, silence
    // until the first update hands it a voice (later on a slow or loaded
    // machine). Wait, within a bound, for a quarter of a second of sound.
    constexpr std::size_t kWanted = AudioOut::kRate / 4 * 2 * sizeof(float);
    auto recorded = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // From the first sound on: how many bytes there are, and how many are not silence.
    auto sound = [](const std::vector<char>& bytes) {
        const auto first = std::find_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
        const auto span = static_cast<std::size_t>(bytes.end() - first);
        // A silent float is four zero bytes, but a sounding one can contain zero bytes too, so
        // counting bytes gives a low estimate of the sound.
        return std::pair{span, static_cast<std::size_t>(std::count_if(first, bytes.end(), [](char b) { return b != 0; }))};
    };
    // At most 1000 passes of 10 ms, about ten seconds. The file is read again only on every tenth
    // pass, since each check loads all of it.
    for (int i = 0; i < 1000 && (i % 10 != 0 || sound(recorded()).second < kWanted); ++i) {
        out->update(engine(), 1.f / 60.f);
        SDL_Delay(10);
    }
    out.reset();  // closes the device
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));

    const std::vector<char> bytes = recorded();
    std::filesystem::remove(file);
    const auto [span, nonZero] = sound(bytes);
    ASSERT_GE(nonZero, kWanted) << "no quarter second of sound reached the device (" << bytes.size() << " bytes)";
    // Asks for half and not all, since sounding samples may hold zero bytes of their own.
    EXPECT_GT(nonZero, span / 2) << "the sound has gaps";
}

}  // namespace
}  // namespace dl
