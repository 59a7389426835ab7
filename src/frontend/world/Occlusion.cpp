#include "frontend/world/Occlusion.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl::fe {

namespace {

constexpr Vec3 kBikeMiddle{0.f, 0.7f, 0.f};  // above the bike's origin on the ground

// Whether the segment from a to b meets the box [lo, hi] (slab test).
bool segmentMeetsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
    float enter = 0.f, leave = 1.f;
    const Vec3 d = b - a;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-6f) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        float t0 = (lo[k] - a[k]) / d[k], t1 = (hi[k] - a[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

void Occlusion::aim(const Scene& scene, Vec3 eye) {
    bike_ = nullptr;
    const auto* camera = scene.findObjectOfType<VehicleCamera>();
    if (!camera || !camera->target || camera->view == 2) return;
    bike_ = camera->target;
    eye_ = eye;
    sight_ = bike_->transform().transformPoint(kBikeMiddle);
}

// The cheap look first: the world box, square to the world's axes.
bool Occlusion::mayBeInTheWay(const GameObject& o, Vec3 centre, Vec3 extent) const {
    if (!bike_ || o.layer() == layers::Road || o.layer() == layers::Trigger) return false;
    if (!segmentMeetsBox(eye_, sight_, centre - extent - kMargin, centre + extent + kMargin)) return false;
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == bike_) return false;
    return true;
}

float Occlusion::fadeOf(const GameObject& o, const glm::mat4& model, Vec3 lo, Vec3 hi, Vec3 centre,
                        Vec3 extent) const {
    if (!mayBeInTheWay(o, centre, extent)) return 1.f;
    // The sight line in the object's own coordinates, where its box is
    // square to the axes; the margin is in metres whatever the scale.
    const glm::mat4 toLocal = glm::inverse(model);
    const Vec3 a = Vec3(toLocal * glm::vec4(eye_, 1.f)), b = Vec3(toLocal * glm::vec4(sight_, 1.f));
    const Vec3 bike = Vec3(toLocal * glm::vec4(bike_->transform().position(), 1.f));
    Vec3 margin;
    for (int k = 0; k < 3; ++k) margin[k] = kMargin / std::max(glm::length(Vec3(model[k])), 1e-4f);
    // Around the bike: its origin or its middle inside the box. The origin
    // alone sits on the road, a hair below the base of a wall that runs
    // round the whole track, which then faded for most of a race.
    auto inside = [&](Vec3 p) { return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)); };
    if (inside(bike) || inside(b)) return 1.f;
    return segmentMeetsBox(a, b, lo - margin, hi + margin) ? kFaded : 1.f;
}

float Occlusion::fadeAt(Vec3 at) const {
    if (!bike_) return 1.f;
    const float length = glm::distance(eye_, sight_);
    if (length <= kOwnLength) return 1.f;
    const Vec3 end = sight_ + (eye_ - sight_) * (kOwnLength / length);
    return distanceToSegment(at, eye_, end) < kGlowReach ? kFaded : 1.f;
}

}  // namespace dl::fe
