#include "frontend/audio/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {
namespace {

constexpr std::size_t kMaxVoices = 48;
constexpr std::size_t kMaxStartsQueued = 32;

// Levels before the source's own volume. The music sits close to the
// player's engine at cruising speed; the coin chime and the nitro whoosh
// stand a few decibels above the two together.
constexpr float kMusicLevel = 0.7f;
constexpr float kPlayerEngineLevel = 0.32f;
constexpr float kRivalEngineLevel = 0.18f;
constexpr float kNitroLevel = 0.9f;
constexpr float kCoinLevel = 0.85f;
constexpr float kBlipLevel = 0.25f;
// A full-strength hit is about the engine's own peak; the sources scale it
// down for lighter knocks. The tyres and the gravel sit under the engine,
// a layer on it rather than a sound of their own; the place blips a touch
// under the coin.
constexpr float kThumpLevel = 0.5f;
constexpr float kSkidLevel = 0.16f;
constexpr float kGravelLevel = 0.3f;
constexpr float kPlaceLevel = 0.6f;
// While music plays, the engines make a little room for it (about -2 dB).
constexpr float kEnginesUnderMusic = 0.8f;

// Rivals fade with distance from the player's vehicle: full within
// kNearDistance, half at kNearDistance + kRolloff, and not at all beyond
// kFarDistance.
constexpr float kNearDistance = 4.f;
constexpr float kRolloff = 12.f;
constexpr float kFarDistance = 250.f;

// Gain ramps, in seconds for a full-scale change: short enough to follow
// the game, long enough never to click.
constexpr float kRampSeconds = 0.03f;
constexpr float kMusicFadeSeconds = 0.3f;
constexpr float kMasterRampSeconds = 0.01f;

bool isLive(AudioOut::Sound s) {
    using S = AudioOut::Sound;
    return s == S::Engine || s == S::Nitro || s == S::Skid || s == S::Gravel;
}
bool isMusic(AudioOut::Sound s) {
    return s == AudioOut::Sound::MenuMusic || s == AudioOut::Sound::RaceMusic || s == AudioOut::Sound::EndingMusic;
}

bool soundNamed(const std::string& clip, AudioOut::Sound& out) {
    using S = AudioOut::Sound;
    static const std::pair<const char*, S> kNames[] = {
        {"menu_music", S::MenuMusic}, {"race_music", S::RaceMusic}, {"ending_music", S::EndingMusic},
        {"coin", S::Coin},           {"engine", S::Engine},        {"nitro", S::Nitro},
        {"start_beep", S::StartBeep}, {"start_go", S::StartGo},
        {"thump", S::Thump},         {"place_up", S::PlaceUp},     {"place_down", S::PlaceDown},
        {"skid", S::Skid},           {"gravel", S::Gravel},
    };
    for (const auto& [name, sound] : kNames)
        if (clip == name) {
            out = sound;
            return true;
        }
    out = S::Blip;
    return false;
}

float levelOf(AudioOut::Sound s) {
    switch (s) {
        case AudioOut::Sound::MenuMusic:
        case AudioOut::Sound::RaceMusic:
        case AudioOut::Sound::EndingMusic: return kMusicLevel;
        case AudioOut::Sound::Coin:
        case AudioOut::Sound::StartBeep:
        case AudioOut::Sound::StartGo: return kCoinLevel;
        case AudioOut::Sound::Blip: return kBlipLevel;
        case AudioOut::Sound::Engine: return kPlayerEngineLevel;
        case AudioOut::Sound::Nitro: return kNitroLevel;
        case AudioOut::Sound::Thump: return kThumpLevel;
        case AudioOut::Sound::PlaceUp:
        case AudioOut::Sound::PlaceDown: return kPlaceLevel;
        case AudioOut::Sound::Skid: return kSkidLevel;
        case AudioOut::Sound::Gravel: return kGravelLevel;
    }
    return 0.f;
}

// Linear near the top of the range, then bending smoothly to at most 1.
float softLimit(float x) {
    constexpr float kKnee = 0.8f;
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
    return std::copysign(y, x);
}

void channelGains(float gain, float pan, float& left, float& right) {
    const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.25f * 3.1415927f;
    // Constant power, with the centre at the plain gain on both sides.
    left = gain * std::cos(angle) * 1.4142135f;
    right = gain * std::sin(angle) * 1.4142135f;
}

// Where the sound is heard from: the player's vehicle, when there is one.
struct Ear {
    const GameObject* vehicle = nullptr;
    Vec3 position{0.f}, right{1.f, 0.f, 0.f};
};

// Sets what depends on the vehicle the source rides on: the engine note's
// pitch from its speed, the rivals' lower level, fall-off with distance and
// pan. False when the source is too far away to hear.
bool placeOnVehicle(AudioOut::Target& t, const AudioSource& source, const Ear& ear) {
    const GameObject* vehicle = nullptr;
    const VehicleController* controller = nullptr;
    for (const GameObject* o = &source.gameObject(); o && !controller; o = o->parent())
        if ((controller = o->getComponent<VehicleController>())) vehicle = o;
    const bool rival = vehicle && vehicle != ear.vehicle;
    if (rival) {
        if (t.sound == AudioOut::Sound::Engine) t.gain *= kRivalEngineLevel / kPlayerEngineLevel;
        if (ear.vehicle) {
            const Vec3 away = vehicle->transform().position() - ear.position;
            const float distance = glm::length(away);
            if (distance > kFarDistance) return false;
            t.gain /= 1.f + std::max(0.f, distance - kNearDistance) / kRolloff;
            if (distance > 0.01f) t.pan = 0.6f * glm::dot(away, ear.right) / distance;
        }
    }
    if (t.sound == AudioOut::Sound::Engine) {
        float revs = 0.f;
        if (controller) revs = std::abs(controller->speed()) / std::max(1.f, controller->tuning.topSpeed);
        revs = std::min(revs, 1.3f);  // nitro takes it a little past the top
        t.pitch = synth::kIdleHz + (synth::kTopHz - synth::kIdleHz) * revs;
        // Each rival a little apart, so the field is not one note.
        if (rival) t.pitch *= 1.f + 0.012f * static_cast<float>(static_cast<int>(t.key % 5) - 2);
        t.gain *= 0.75f + 0.25f * std::min(1.f, revs);
    }
    return true;
}

void fromDevice(void* self, Uint8* stream, int bytes) {
    static_cast<AudioOut*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

}  // namespace

AudioOut::AudioOut()
    : coin_(synth::coinChime()),
      blip_(synth::neutralBlip()),
      startBeep_(synth::startBeep()),
      startGo_(synth::startGo()),
      thump_(synth::impactThump()),
      placeUp_(synth::placeUp()),
      placeDown_(synth::placeDown()) {
    voices_.reserve(kMaxVoices);
}

AudioOut::~AudioOut() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for the audio thread to leave mix()
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOut::open(std::string& error) {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = oneLine(std::string("no audio: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &fromDevice;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = oneLine(std::string("no audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::suspend() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

void AudioOut::resume() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

bool AudioOut::suspended() const { return device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED; }

const std::vector<float>* AudioOut::clip(Sound s) const {
    switch (s) {
        case Sound::MenuMusic: return &tunes_[0];
        case Sound::RaceMusic: return &tunes_[1];
        case Sound::EndingMusic: return &tunes_[2];
        case Sound::Coin: return &coin_;
        case Sound::Blip: return &blip_;
        case Sound::StartBeep: return &startBeep_;
        case Sound::StartGo: return &startGo_;
        case Sound::Thump: return &thump_;
        case Sound::PlaceUp: return &placeUp_;
        case Sound::PlaceDown: return &placeDown_;
        case Sound::Engine:
        case Sound::Nitro:
        case Sound::Skid:
        case Sound::Gravel: return nullptr;
    }
    return nullptr;
}

void AudioOut::makeTune(Sound s) {
    static constexpr std::pair<Sound, synth::Tune> kTunes[] = {
        {Sound::MenuMusic, synth::Tune::Menu}, {Sound::RaceMusic, synth::Tune::Race},
        {Sound::EndingMusic, synth::Tune::Ending}};
    for (std::size_t i = 0; i < std::size(kTunes); ++i)
        if (kTunes[i].first == s && tunes_[i].empty()) tunes_[i] = synth::tune(kTunes[i].second);
}

void AudioOut::update(Engine& engine, float /*dt*/) {
    ++updates_;
    building_.clear();
    startsBuilding_.clear();
    const bool paused = engine.listenerPaused();

    if (Scene* scene = engine.scene()) {
        // The listener rides on the player's vehicle when there is one.
        Ear ear;
        for (GameObject* o : scene->findAllWithTag("Player"))
            if (o->getComponent<VehicleController>()) {
                ear.vehicle = o;
                ear.position = o->transform().position();
                ear.right = o->transform().right();
                break;
            }

        for (const auto& object : scene->objects()) {
            for (const auto& component : object->components()) {
                // The name first: far cheaper than a cast over every component.
                if (component->typeName() != "AudioSource") continue;
                const auto* source = dynamic_cast<const AudioSource*>(component.get());
                if (!source) continue;
                Seen& seen = seen_[source->id()];
                const int newPlays = std::max(0, source->plays - seen.plays);
                const bool audible = source->audible();
                const bool onset = audible && !seen.audible;
                seen.plays = source->plays;
                seen.audible = audible;
                seen.frame = updates_;
                if (!audible) continue;

                Target t;
                t.key = source->id();
                if (!soundNamed(source->clip, t.sound) &&
                    std::find(warnedClips_.begin(), warnedClips_.end(), source->clip) == warnedClips_.end()) {
                    warnedClips_.push_back(source->clip);
                    engine.log().warning("Sound: no clip named '" + source->clip + "'; a short blip plays instead");
                }
                if (isMusic(t.sound)) makeTune(t.sound);
                t.loop = isLive(t.sound) || (source->loop && t.sound != Sound::Blip);
                t.gain = levelOf(t.sound) * std::clamp(source->volume, 0.f, 2.f);

                if (!placeOnVehicle(t, *source, ear)) continue;
                building_.push_back(t);
                // One-shots start on every play(); an unknown looping clip
                // blips once as it starts playing.
                const bool starts = !t.loop && (newPlays > 0 || (source->loop && onset));
                if (starts && !paused) startsBuilding_.push_back(t);
            }
        }
    }
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.frame != updates_; });
    const bool music = std::any_of(building_.begin(), building_.end(), [](const Target& t) { return isMusic(t.sound); });
    if (music)
        for (Target& t : building_)
            if (t.sound == Sound::Engine) t.gain *= kEnginesUnderMusic;

    std::lock_guard lock(handMutex_);
    handTargets_.swap(building_);
    handFresh_ = true;
    handPaused_ = paused;
    // Starts pile up until the mixer takes them, so none is lost when two
    // frames pass between its calls.
    for (const Target& s : startsBuilding_)
        if (handStarts_.size() < kMaxStartsQueued) handStarts_.push_back(s);
}

void AudioOut::takeHandOver() {
    bool fresh = false;
    {
        std::lock_guard lock(handMutex_);
        if (handFresh_) {
            targets_.swap(handTargets_);
            handFresh_ = false;
            fresh = true;
        }
        starts_.swap(handStarts_);
        handStarts_.clear();
        paused_ = handPaused_;
    }
    if (fresh) {
        for (Voice& v : voices_) v.held = false;
        for (const Target& t : targets_) {
            bool found = false;
            for (Voice& v : voices_) {
                if (v.target.key != t.key || v.target.sound != t.sound || v.target.loop != t.loop) continue;
                v.target = t;
                v.held = true;
                v.engine.setTarget(t.pitch);
                found = true;
            }
            if (found || !t.loop || voices_.size() >= kMaxVoices) continue;
            Voice& v = voices_.emplace_back();
            v.target = t;
            v.held = true;
            v.engine.jumpTo(t.pitch);
        }
    }
    for (const Target& s : starts_) {
        if (voices_.size() >= kMaxVoices) break;
        Voice& v = voices_.emplace_back();
        v.target = s;
        v.held = std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.key == s.key; });
        // A one-shot starts at full level: the clip has its own attack.
        channelGains(s.gain, s.pan, v.left, v.right);
    }
    starts_.clear();
}

void AudioOut::renderVoice(Voice& v, float* out, int frames) {
    float wantLeft = 0.f, wantRight = 0.f;
    if (v.held) channelGains(v.target.gain, v.target.pan, wantLeft, wantRight);
    const float seconds = !v.held && isMusic(v.target.sound) ? kMusicFadeSeconds : kRampSeconds;
    const float step = 1.f / (seconds * kRate);
    const std::vector<float>* samples = clip(v.target.sound);
    for (int i = 0; i < frames; ++i) {
        v.left += std::clamp(wantLeft - v.left, -step, step);
        v.right += std::clamp(wantRight - v.right, -step, step);
        float s = 0.f;
        if (v.target.sound == Sound::Engine) s = v.engine.next();
        else if (v.target.sound == Sound::Nitro) s = v.nitro.next();
        else if (v.target.sound == Sound::Skid) s = v.skid.next();
        else if (v.target.sound == Sound::Gravel) s = v.gravel.next();
        else {
            if (v.pos >= samples->size()) {
                if (!v.target.loop || samples->empty()) {
                    v.pos = samples->size();
                    return;
                }
                v.pos = 0;
            }
            s = (*samples)[v.pos++];
        }
        out[2 * i] += s * v.left;
        out[2 * i + 1] += s * v.right;
    }
}

void AudioOut::mix(float* stereo, int frames) {
    if (!stereo || frames <= 0) return;
    std::fill(stereo, stereo + 2 * static_cast<std::ptrdiff_t>(frames), 0.f);
    std::lock_guard lock(mixMutex_);
    takeHandOver();
    if (paused_ && master_ <= 0.f) {
        // Silent: the voices wait where they are for the listener to come back.
        std::erase_if(voices_, [](const Voice& v) { return !v.held; });
        return;
    }
    for (Voice& v : voices_) renderVoice(v, stereo, frames);
    std::erase_if(voices_, [this](const Voice& v) {
        const std::vector<float>* samples = clip(v.target.sound);
        const bool ended = samples && !v.target.loop && v.pos >= samples->size();
        return ended || (!v.held && v.left == 0.f && v.right == 0.f);
    });
    const float want = paused_ ? 0.f : 1.f;
    const float step = 1.f / (kMasterRampSeconds * kRate);
    for (int i = 0; i < frames; ++i) {
        master_ += std::clamp(want - master_, -step, step);
        stereo[2 * i] = softLimit(stereo[2 * i] * master_);
        stereo[2 * i + 1] = softLimit(stereo[2 * i + 1] * master_);
    }
}

}  // namespace dl::fe
