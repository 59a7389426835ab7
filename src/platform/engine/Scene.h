#pragma once
// One loaded scene: its objects in scene order, its materials, and the
// delayed calls and routines of its components. Destroying the scene
// destroys all of them together.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Routine.h"

namespace dl {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame; from now
    // on it is inactive and its components' calls are dropped.
    void destroy(GameObject* object);
    Material* createMaterial(std::string name);
    const std::vector<std::unique_ptr<Material>>& materials() const { return materials_; }
    Material* findMaterial(std::string_view name) const;

    // Every object, in the order it was created (scene order).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Lookups as game code sees them: objects active in the hierarchy only.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (const auto& o : objects_)
            if (o->activeInHierarchy())
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o->activeInHierarchy())
                for (const auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The object of this id (what delayed work keeps), live or not; none once destroyed.
    GameObject* findById(ObjectId id) const;
    // Tool lookups (driver, tests): any object, active first.
    GameObject* findByName(std::string_view name) const;
    GameObject* findByTagAny(std::string_view tag) const;
    Component* findComponentByType(std::string_view typeName) const;
    Component* component(ComponentId id) const;

    // Bumped whenever what is active, enabled or present changes; caches of
    // the scene's structure (activity, the live list, the physics world's
    // bodies) are good while it stays the same.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // The sky material the scene starts with.
    Material* defaultSky = nullptr;

    // --- used by the engine's frame loop and by components ---
    void finishBuilding();  // runs creation hooks of every active object, in scene order
    bool building() const { return building_; }
    void schedule(Component& c, std::string_view op, float delay);
    void cancelInvokes(ComponentId id);
    void startRoutine(Component& c, Routine r);
    std::size_t pendingInvokes() const { return invokes_.size(); }
    std::size_t runningRoutines() const { return routines_.size(); }

    void runStarts();
    // Runs one every-frame or physics hook (Component::kUpdate, ...) of the
    // started, enabled components of active objects, in scene order,
    // skipping those whose class has no such hook.
    void runHook(Component::HookBits hook);
    void runDueInvokes(double now);
    void resumeRoutines(double now, WaitKind stage);
    void removeDestroyed();

    void onBecameActive(GameObject& root);  // creation hooks for a newly active subtree
    void registerComponent(Component& c);

private:
    struct PendingInvoke {
        double due;
        std::uint64_t seq;
        ComponentId owner;
        std::string op;
    };
    struct RunningRoutine {
        ComponentId owner;
        Routine::Handle handle;
    };
    void create(Component& c);
    void settle(RunningRoutine& r, double now);

    Engine& engine_;
    std::string name_;
    bool building_ = true;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::unordered_map<ComponentId, Component*> byId_;
    std::vector<PendingInvoke> invokes_;
    std::vector<RunningRoutine> routines_;
    std::uint64_t invokeSeq_ = 0;
    bool anyDestroyed_ = false;
    std::uint64_t version_ = 1;
    // Per hook, the components to visit: started, enabled, on an active
    // object, and not known to lack it; rebuilt when the version changes.
    std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
    std::uint64_t liveVersion_ = 0;
    std::vector<Component*>& visitList(Component::HookBits hook);
    // Components not started yet, in the order they were added.
    std::vector<Component*> unstarted_;
    std::uint64_t startsCheckedAt_ = 0;
    void rebuildLive();
};

}  // namespace dl
