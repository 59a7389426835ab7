#include "platform/vehicles/VehicleCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace dl {

namespace {

struct View {
    float back, up;               // where the camera sits behind the target
    float lookAhead, lookUp;      // the point it looks at
};
constexpr View kChaseViews[] = {{5.5f, 2.2f, 3.f, 1.f}, {9.f, 3.6f, 4.f, 1.f}};
constexpr Vec3 kBonnet{0.f, 1.25f, 0.45f};

// The rotation that turns the camera's forward (+z) along `direction`.
Quat lookAlong(Vec3 direction) {
    if (glm::length(direction) < 1e-4f) return identityRotation();
    const Vec3 z = glm::normalize(direction);
    Vec3 x = glm::cross(kUp, z);
    x = glm::length(x) < 1e-4f ? kRight : glm::normalize(x);
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

}  // namespace

void VehicleCamera::lateUpdate() {
    if (!target) return;
    const Transform& t = target->transform();
    if (view == 2) {
        transform().setPosition(t.transformPoint(kBonnet));
        transform().setRotation(t.rotation());
        placed_ = false;  // back in a chase view, jump straight behind
        return;
    }
    // Chase views follow the heading across the ground, not the bike's roll and pitch.
    Vec3 heading{t.forward().x, 0.f, t.forward().z};
    heading = glm::length(heading) > 1e-3f ? glm::normalize(heading) : kForward;
    const View& v = kChaseViews[view == 1 ? 1 : 0];
    const Vec3 wanted = t.position() - heading * v.back + kUp * v.up;
    const float dt = engine().time().deltaTime;
    const float follow = placed_ ? 1.f - std::exp(-smoothing * dt) : 1.f;
    const Vec3 at = glm::mix(transform().position(), wanted, follow);
    transform().setPosition(at);
    transform().setRotation(lookAlong(t.position() + heading * v.lookAhead + kUp * v.lookUp - at));
    placed_ = true;
}

}  // namespace dl
