/*
 * Passes a component's requests on to its object, scene and engine. The owner pointer is null
 * until GameObject::attach sets it, so a component's constructor must not use these accessors,
 * scheduling calls or isActiveAndEnabled.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace dl {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
Log& Component::log() const { return engine().log(); }
PreferenceStore& Component::prefs() const { return engine().prefs(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment there is no scene to notify, so the flag can already be set then.
    if (object_) object_->scene().touch();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::invoke(std::string_view name, float seconds) { scene().schedule(*this, name, seconds); }
void Component::cancelInvokes() { scene().cancelInvokes(id_); }
void Component::startRoutine(Routine r) { scene().startRoutine(*this, std::move(r)); }

}  // namespace dl
