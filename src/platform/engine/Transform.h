#pragma once
// An object's placement: local position, rotation and scale relative to its
// parent, and the world placement derived from them.

#include "platform/engine/Math.h"

namespace dl {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerDegrees(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(eulerDegrees(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    // World point into this object's local coordinates (scale included), and back.
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Turns by Euler angles in degrees, about the world axes or the object's own.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Turns by `radians` about `axis`, the axis read in the object's own
    // coordinates (Space::Self) or in world coordinates.
    void rotateAround(Vec3 axis, float radians, Space space = Space::Self);

private:
    GameObject& owner_;
    Vec3 localPosition_{0.f};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1.f};
};

}  // namespace dl
