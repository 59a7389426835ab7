/*
 * Keeps a scene's short-lived dust puffs in one list of at most kMaxPuffs: emit adds or overwrites
 * them, and fixedUpdate ages and moves them and drops the spent ones.
 */
#include "platform/vehicles/DustLayer.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace dl {

namespace {
constexpr float kDrag = 1.5f;  // per second: a puff soon loses the speed it was thrown with
}  // namespace

void DustLayer::emit(Vec3 pos, Vec3 velocity, float life) {
    ++thrown_;
    const Puff p{pos, velocity, 0.f, life};
    if (puffs_.size() < static_cast<std::size_t>(kMaxPuffs)) {
        puffs_.push_back(p);
        return;
    }
    puffs_[next_] = p;
    next_ = (next_ + 1) % puffs_.size();
}

void DustLayer::fixedUpdate() {
    const float dt = engine().time().deltaTime;
    // Held at 0, since a step over 1/1.5 s would otherwise turn the puff round.
    const float keep = std::max(0.f, 1.f - kDrag * dt);
    for (Puff& p : puffs_) {
        p.age += dt;
        p.pos += p.velocity * dt;
        p.velocity.x *= keep;
        p.velocity.z *= keep;
    }
    std::erase_if(puffs_, [](const Puff& p) { return p.age >= p.life; });
    // Erasing may leave the index past the end; an empty list has no remainder to take.
    next_ = puffs_.empty() ? 0 : next_ % puffs_.size();
}

DustLayer& DustLayer::findOrCreate(Scene& scene) {
    if (auto* layer = scene.findObjectOfType<DustLayer>()) return *layer;
    return *scene.createObject("Dust")->addComponent<DustLayer>();
}

}  // namespace dl
