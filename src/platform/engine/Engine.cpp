#include "platform/engine/Engine.h"

#include <algorithm>
#include <cctype>

namespace dl {

namespace keycode {
std::optional<int> fromName(std::string_view name) {
    static const std::map<std::string, int, std::less<>> named = {
        {"Backspace", Backspace}, {"Tab", Tab}, {"Return", Return}, {"Enter", Return},
        {"Escape", Escape}, {"Space", Space}, {"UpArrow", UpArrow}, {"DownArrow", DownArrow},
        {"RightArrow", RightArrow}, {"LeftArrow", LeftArrow}, {"RightShift", RightShift},
        {"LeftShift", LeftShift}, {"RightControl", RightControl}, {"LeftControl", LeftControl},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::tolower(static_cast<unsigned char>(name[0]));
    return std::nullopt;
}
}  // namespace keycode

Engine::Engine(std::unique_ptr<PreferenceStore> store)
    : store_(store ? std::move(store) : PreferenceStore::inMemory()) {
    // Between frames the store passes on its writer's reports, and commits
    // its queue itself where there is no writer thread.
    onFrameStart([](Engine& e) { e.prefs().pump(); });
}

Engine::~Engine() {
    if (scene_ && physics_) physics_->sceneUnloading(*scene_);
    scene_.reset();
}

// --- scenes ---

void Engine::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : builders_) out.push_back(name);
    return out;
}

void Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("Scene '" + std::string(name) + "' is not registered; nothing was loaded");
        return;
    }
    pendingScene_ = std::string(name);
}

bool Engine::loadSceneNow(std::string_view name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        log_.error("Scene '" + std::string(name) + "' is not registered; nothing was loaded");
        return false;
    }
    pendingScene_.reset();
    // A scene change is a point the player's progress must have reached the disk.
    store_->flush();
    // The old scene goes first, with its delayed calls and routines.
    if (scene_ && physics_) physics_->sceneUnloading(*scene_);
    scene_.reset();
    triggers_.clear();
    fixedAccumulator_ = 0.0;
    time_.sinceFixedStep = 0.f;
    time_.sceneTime = 0.0;
    time_.sceneFrames = 0;
    sky_ = nullptr;
    scene_ = std::make_unique<Scene>(*this, it->first);
    it->second(*scene_);
    if (!sky_) sky_ = scene_->defaultSky;
    scene_->finishBuilding();
    for (auto& f : sceneLoaded_) f(*scene_);
    return true;
}

void Engine::applyPendingLoad() {
    if (pendingScene_) {
        const std::string name = *pendingScene_;
        loadSceneNow(name);
    }
}

// --- input ---

void Engine::setKeyNow(int code, bool down) {
    if (down) held_.insert(code);
    else held_.erase(code);
}

// --- the frame ---
//
// One frame, in this order:
//   1. services run their between-frames work (ad callbacks); key changes
//      asked for since the last frame take effect; debug lines clear
//   2. start hooks of components that have not started yet
//   3. physics steps of 0.02 s for the scaled time that has passed; each runs
//      the physics hooks, then the physics world, then the trigger contacts
//   4. start hooks of components created meanwhile, then every-frame hooks
//   5. due delayed calls, then routines waiting on time or the next frame
//   6. after-every-frame hooks
//   7. drawing
//   8. end-of-frame routines
//   9. destroyed objects go; a pending scene load takes effect
void Engine::frame(float realDt) {
    if (!scene_) return;
    Scene& s = *scene_;
    realDt = std::max(0.f, realDt);
    ++time_.frameCount;
    ++time_.sceneFrames;
    time_.unscaledDeltaTime = realDt;
    time_.realtimeSinceStartup += realDt;
    time_.deltaTime = std::min(realDt * time_.timeScale, Time::kMaxFrameStep);
    for (auto& f : frameStart_) f(*this);
    if (!scene_) return;
    for (auto [code, down] : keyChanges_) setKeyNow(code, down);
    keyChanges_.clear();
    debugLines_.clear();

    s.runStarts();
    physicsSteps();
    time_.time += time_.deltaTime;
    time_.sceneTime += time_.deltaTime;

    s.runStarts();
    s.runHook(Component::kUpdate);
    s.runDueInvokes(time_.time);
    s.resumeRoutines(time_.time, WaitKind::NextFrame);
    s.runHook(Component::kLateUpdate);
    if (draw_) draw_(*this);
    s.resumeRoutines(time_.time, WaitKind::EndOfFrame);
    s.removeDestroyed();
    applyPendingLoad();
}

void Engine::physicsSteps() {
    const float frameDt = time_.deltaTime;
    fixedAccumulator_ += frameDt;
    const double step = Time::kFixedStep;
    // A tiny tolerance keeps 0.02 s frames at exactly one step each.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        ++time_.fixedSteps;
        time_.inFixedStep = true;
        time_.deltaTime = Time::kFixedStep;
        scene_->runStarts();
        scene_->runHook(Component::kFixedUpdate);
        if (physics_) physics_->step(*scene_, Time::kFixedStep);
        deliverQueuedTriggers();
        time_.inFixedStep = false;
        time_.deltaTime = frameDt;
    }
    time_.sinceFixedStep = static_cast<float>(std::max(0.0, fixedAccumulator_));
}

// --- triggers ---

void Engine::queueTrigger(GameObject& other, GameObject& trigger, bool enter) {
    triggers_.push_back({other.id(), trigger.id(), enter});
}

namespace {
void tell(GameObject& listener, GameObject& about, bool enter) {
    if (!listener.activeInHierarchy()) return;
    for (std::size_t k = 0; k < listener.components().size(); ++k) {
        Component& c = *listener.components()[k];
        if (!c.enabled() || !c.wasCreated()) continue;
        if (enter) c.onTriggerEnter(about);
        else c.onTriggerExit(about);
    }
}
}  // namespace

void Engine::deliverTrigger(GameObject& other, GameObject& trigger, bool enter) {
    // A contact with an object switched off since it was found (a coin an
    // opponent has just taken) is not delivered.
    if (!other.activeInHierarchy() || !trigger.activeInHierarchy()) return;
    // The trigger's components first: a finish line numbers the crossing
    // before the vehicle that crossed reads its place.
    tell(trigger, other, enter);
    tell(other, trigger, enter);
}

void Engine::deliverQueuedTriggers() {
    std::vector<QueuedTrigger> queued;
    queued.swap(triggers_);
    for (const QueuedTrigger& t : queued) {
        GameObject* other = scene_->findById(t.other);
        GameObject* trigger = scene_->findById(t.trigger);
        if (other && trigger && !other->destroyed() && !trigger->destroyed())
            deliverTrigger(*other, *trigger, t.enter);
    }
}

}  // namespace dl
