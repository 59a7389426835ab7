#pragma once
// The base of every behaviour attached to a game object. A component
// overrides only the hooks it needs; none of them throws.
//
//   created      when the object is first active in the hierarchy (at scene
//                load, or later when it is switched on)
//   start        before the component's first frame
//   update       every frame                 lateUpdate   after every frame
//   fixedUpdate  every physics step          onTrigger*   trigger contacts
//   applicationPause  the app went to the background (true) or came back
//   applicationFocus  the app's window lost (false) or won back its focus
//
// The base's every-frame and physics hooks note that they ran: a component
// whose class does not override one is then no longer visited for it. An
// override must therefore not call the base's hook.

#include <cstdint>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/engine/Operations.h"
#include "platform/engine/Routine.h"

namespace dl {

class Engine;
class GameObject;
class Scene;
class Transform;
class Log;
class PreferenceStore;

using ObjectId = std::uint64_t;
using ComponentId = std::uint64_t;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The class name the game and the driver use ("Pause", "Canvas").
    virtual std::string_view typeName() const = 0;
    // Operations invocable by name; empty unless the class has some.
    virtual Operations operations() const { return {}; }
    // Fields for the inspector (driver and debugging).
    virtual void fields(Fields&) {}

    virtual void created() {}
    virtual void start() {}
    virtual void update() { lacks_ |= kUpdate; }
    virtual void lateUpdate() { lacks_ |= kLateUpdate; }
    virtual void fixedUpdate() { lacks_ |= kFixedUpdate; }
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onTriggerExit(GameObject& /*other*/) {}
    virtual void applicationPause(bool /*paused*/) {}
    virtual void applicationFocus(bool /*focused*/) {}

    ComponentId id() const { return id_; }
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    Log& log() const;
    PreferenceStore& prefs() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool wasCreated() const { return created_; }
    bool hasStarted() const { return started_; }

    // Schedules the operation `name` of this component after `seconds` of
    // scaled game time. An unknown name is logged and nothing is scheduled.
    void invoke(std::string_view name, float seconds);
    void cancelInvokes();
    // Runs `r` now up to its first wait; the scene resumes it later.
    void startRoutine(Routine r);

    // --- the visited hooks ---
    using HookBits = std::uint8_t;
    static constexpr HookBits kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4;
    // Whether the class may override the hook: true until its base version has run.
    bool mayHave(HookBits hook) const { return (lacks_ & hook) == 0; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    ComponentId id_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    HookBits lacks_ = 0;  // hooks seen to be the base's empty ones
};

}  // namespace dl
