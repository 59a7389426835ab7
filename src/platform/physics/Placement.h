#pragma once
// Where an object sits relative to one of its parents, composed from the
// local transforms on the way up (so it is exact for a body's own children
// and does not drift while the body moves).

#include "platform/engine/GameObject.h"

namespace dl {

struct Placement {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
    Vec3 scale{1.f};

    Vec3 apply(Vec3 local) const { return position + rotation * (scale * local); }
};

// `o`'s placement in the frame of `ancestor`, or in the world when it is null
// (scale is the product of the scales on the way, as a lossy scale).
inline Placement placementIn(const GameObject& o, const GameObject* ancestor) {
    Placement p;
    for (const GameObject* n = &o; n && n != ancestor; n = n->parent()) {
        const Transform& t = n->transform();
        p.position = t.localPosition() + t.localRotation() * (t.localScale() * p.position);
        p.rotation = t.localRotation() * p.rotation;
        p.scale = t.localScale() * p.scale;
    }
    return p;
}

}  // namespace dl
