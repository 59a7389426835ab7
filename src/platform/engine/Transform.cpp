/*
 * Derives world placement from local values by walking up the parent chain at each call, with
 * nothing cached, so moving a parent moves its descendants without any update. The world setters
 * convert through the parent's inverse and store only local values.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"
#include "platform/math/SimMath.h"

namespace dl {

namespace {
const Transform* parentOf(const GameObject& o) {
    return o.parent() ? &o.parent()->transform() : nullptr;
}
}  // namespace

Vec3 Transform::position() const {
    const Transform* p = parentOf(owner_);
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parentOf(owner_);
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentOf(owner_);
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentOf(owner_);
    // Normalized so that rounding errors do not build up over repeated turns.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset. With scale 2, no rotation and position x = 1, local x = 3
    // gives 7; the inverse undoes the steps in reverse, (7 - 1) / 2 = 3.
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* p = parentOf(owner_);
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parentOf(owner_);
    const Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse; its coordinate becomes 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::rotate(Vec3 degrees, Space space) {
    const Quat turn = eulerDegrees(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * turn);
    else setRotation(turn * rotation());
}

void Transform::rotateAround(Vec3 axis, float radians, Space space) {
    // A zero axis has no direction, and normalizing it would put NaN into the rotation.
    if (glm::length(axis) == 0.f) return;
    const Quat turn = sim::angleAxis(radians, glm::normalize(axis));
    if (space == Space::Self) setLocalRotation(localRotation_ * turn);
    else setRotation(turn * rotation());
}

}  // namespace dl
