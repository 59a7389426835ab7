/*
 * Keeps the race's single decision in a component that is found in the scene, or created there on
 * first need.
 */
#include "race/RaceGuard.h"

#include "platform/engine/Scene.h"

namespace dl {

namespace {
RaceGuard& guardOf(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* g = o->getComponent<RaceGuard>()) return *g;
    return *scene.createObject("RaceGuard")->addComponent<RaceGuard>();
}
}  // namespace

bool RaceGuard::claim(Scene& scene) {
    RaceGuard& g = guardOf(scene);
    if (g.decided) return false;
    g.decided = true;
    return true;
}

bool RaceGuard::isDecided(Scene& scene, ComponentId& kept) {
    // When the kept id finds no guard, the search below runs and refreshes it.
    if (auto* g = dynamic_cast<RaceGuard*>(scene.component(kept))) return g->decided;
    RaceGuard& g = guardOf(scene);
    kept = g.id();
    return g.decided;
}

}  // namespace dl
