#pragma once
// The engine: one scene at a time on one thread, the frame loop, time,
// input, the log, the preference store, quality, the sky, the audio
// listener and quit requests.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/store/PreferenceStore.h"

namespace dl {

// Key codes the game reads. Printable keys are their lower-case ASCII code.
namespace keycode {
inline constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32;
inline constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
inline constexpr int RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306;
// "Escape", "Space", "a", "UpArrow", ...; nullopt for an unknown name.
std::optional<int> fromName(std::string_view name);
}  // namespace keycode

struct Time {
    static constexpr float kFixedStep = 0.02f;
    // Longest scaled span one frame may simulate, so a stall does not
    // trigger a burst of physics steps.
    static constexpr float kMaxFrameStep = 1.f / 3.f;

    float timeScale = 1.f;
    float deltaTime = 0.f;          // scaled; inside a physics step, the step
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = kFixedStep;
    double time = 0.0;              // scaled seconds since the engine started
    double sceneTime = 0.0;         // scaled seconds since the scene loaded
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    std::uint64_t sceneFrames = 0;  // frames since the scene loaded
    // Physics steps run since the engine started, and the scaled time since
    // the last one (below one step): what drawing needs to place moving
    // bodies between their last two steps.
    std::uint64_t fixedSteps = 0;
    float sinceFixedStep = 0.f;
    bool inFixedStep = false;
};

struct DebugLine {
    Vec3 from, to;
    Vec4 color;
};

// The seam for the physics world: stepped inside each physics step, after
// the components' physics hooks; it queues trigger contacts on the engine.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    virtual void step(Scene& scene, float dt) = 0;
    virtual void sceneUnloading(Scene&) {}
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
public:
    explicit Engine(std::unique_ptr<PreferenceStore> store);
    ~Engine();

    // --- scenes ---
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    // A request: takes effect when the current frame has finished.
    void loadScene(std::string_view name);
    // Loads at once (between frames): the driver's `load`, the app's start.
    bool loadSceneNow(std::string_view name);
    Scene* scene() const { return scene_.get(); }
    std::optional<std::string> pendingScene() const { return pendingScene_; }

    // --- the frame ---
    void frame(float realDeltaSeconds);

    // --- services ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0.f ? 0.f : s; }
    Log& log() { return log_; }
    PreferenceStore& prefs() { return *store_; }

    bool keyHeld(int code) const { return held_.count(code) != 0; }
    // Changes the held state from the next frame on.
    void setKey(int code, bool down) { keyChanges_.push_back({code, down}); }
    void setKeyNow(int code, bool down);

    int quality() const { return quality_; }
    void setQuality(int level) { quality_ = level < 0 ? 0 : (level > 4 ? 4 : level); }
    static constexpr int kQualityLevels = 5;

    Material* sky() const { return sky_; }
    void setSky(Material* m) { sky_ = m; }
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool p) { listenerPaused_ = p; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void drawDebugLine(Vec3 from, Vec3 to, Vec4 color) { debugLines_.push_back({from, to, color}); }
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }

    void setPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }
    PhysicsSystem* physics() const { return physics_.get(); }
    // Trigger contacts: queued by physics, delivered after its step; the
    // trigger's own components hear of it before the entering object's.
    void queueTrigger(GameObject& other, GameObject& trigger, bool enter);
    void deliverTrigger(GameObject& other, GameObject& trigger, bool enter);

    // --- the app's lifecycle ---
    // What the host tells the game of the app, heard at once, between
    // frames, by every created and enabled component on an active object of
    // the loaded scene, in scene order (AppLifecycle.cpp).
    void applicationPause(bool paused);
    void applicationFocus(bool focused);

    // Called between the late hooks and the end-of-frame routines.
    void setDraw(std::function<void(Engine&)> draw) { draw_ = std::move(draw); }

    ObjectId nextId() { return ++lastId_; }

    // Called at the start of every frame, before any hook: services that
    // deliver callbacks on the main thread (the ad service) run here.
    void onFrameStart(std::function<void(Engine&)> f) { frameStart_.push_back(std::move(f)); }
    // Called after every scene load, once the creation hooks have run
    // (tools use it, e.g. to put the autopilot on).
    void onSceneLoaded(std::function<void(Scene&)> f) { sceneLoaded_.push_back(std::move(f)); }
    // Services the game reaches by type (the ad service, analytics, sharing);
    // the app provides them at start. Null when none is provided.
    template <class T>
    void provide(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The run's seed: everything random in a scene derives from it.
    std::uint64_t seed() const { return seed_; }
    void setSeed(std::uint64_t s) { seed_ = s; }

private:
    struct QueuedTrigger {
        ObjectId other, trigger;
        bool enter;
    };
    void physicsSteps();
    void deliverQueuedTriggers();
    void applyPendingLoad();

    std::unique_ptr<PreferenceStore> store_;
    Log log_;
    Time time_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::set<int> held_;
    std::vector<std::pair<int, bool>> keyChanges_;
    std::vector<DebugLine> debugLines_;
    std::vector<QueuedTrigger> triggers_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::function<void(Engine&)> draw_;
    std::vector<std::function<void(Scene&)>> sceneLoaded_;
    std::vector<std::function<void(Engine&)>> frameStart_;
    std::uint64_t seed_ = 1;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    double fixedAccumulator_ = 0.0;
    int quality_ = 2;
    Material* sky_ = nullptr;
    bool listenerPaused_ = false;
    bool quitRequested_ = false;
    ObjectId lastId_ = 0;
};

}  // namespace dl
