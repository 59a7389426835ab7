#include "platform/engine/Engine.h"

namespace dl {

namespace {

// Every created and enabled component on an active object; components
// made while it runs wait for the next event.
template <class Hook>
void tellCreated(Scene* scene, Hook hook) {
    if (!scene) return;
    const std::size_t objects = scene->objects().size();
    for (std::size_t i = 0; i < objects && i < scene->objects().size(); ++i) {
        GameObject& o = *scene->objects()[i];
        const std::size_t components = o.components().size();
        for (std::size_t k = 0; k < components && k < o.components().size(); ++k) {
            if (!o.activeInHierarchy()) break;
            Component& c = *o.components()[k];
            if (c.enabled() && c.wasCreated()) hook(c);
        }
    }
}

}  // namespace

void Engine::applicationPause(bool paused) {
    tellCreated(scene_.get(), [paused](Component& c) { c.applicationPause(paused); });
}

void Engine::applicationFocus(bool focused) {
    tellCreated(scene_.get(), [focused](Component& c) { c.applicationFocus(focused); });
}

}  // namespace dl
