#include "platform/vehicles/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

// --- the pose between steps ---

void StepTrail::record(const StepPose& now, std::uint64_t step) {
    if (!seen_ || step < toStep_ || step - toStep_ > kStaleSteps) {
        from_ = to_ = now;
        fromStep_ = toStep_ = step;
        seen_ = true;
        return;
    }
    if (step != toStep_) {
        from_ = to_;
        fromStep_ = toStep_;
        toStep_ = step;
    }
    to_ = now;
    const float steps = static_cast<float>(std::max<std::uint64_t>(toStep_ - fromStep_, 1));
    if (glm::distance(from_.position, to_.position) > kJump * steps) {
        from_ = to_;
        fromStep_ = toStep_;
    }
}

StepPose StepTrail::at(std::uint64_t steps, float sinceStep) const {
    if (toStep_ == fromStep_) return to_;
    const double shown = static_cast<double>(steps) - 1.0 + static_cast<double>(sinceStep / Time::kFixedStep);
    const double span = static_cast<double>(toStep_ - fromStep_);
    const float k = static_cast<float>(std::clamp((shown - static_cast<double>(fromStep_)) / span, 0.0, 1.0));
    return {glm::mix(from_.position, to_.position, k), sim::slerp(from_.rotation, to_.rotation, k)};
}

// --- the camera ---

namespace {

struct View {
    float back, up;             // where the camera sits behind the bike, metres
    float lookAhead, lookUp;    // the point it looks at, ahead of the bike
    float pullBack, pullUp;     // how much farther and higher at full pull
};
// High and close enough that the bike stands clear of whatever follows it.
constexpr View kChaseViews[] = {{4.8f, 2.5f, 4.5f, 1.3f, 1.4f, 0.35f}, {7.5f, 3.4f, 5.5f, 1.4f, 1.8f, 0.5f}};
constexpr Vec3 kBonnet{0.f, 1.25f, 0.45f};

constexpr float kAimRate = 10.f;     // per second: the look swings round faster than the seat
constexpr float kRiseRate = 8.f;     // per second: the height follows a bump
constexpr float kPullRate = 1.5f;    // per second: the pull with speed and nitro eases in and out
constexpr float kSpeedPull = 0.7f;   // share of the pull at the bike's top speed
constexpr float kNitroPull = 0.5f;   // share added while nitro burns

float yawOf(const Quat& rotation) {
    const Vec3 f = rotation * kForward;
    return std::abs(f.x) + std::abs(f.z) > 1e-4f ? sim::atan2(f.x, f.z) : 0.f;
}

// Eases an angle towards another the short way round.
float easeAngle(float from, float to, float k) {
    constexpr float pi = std::numbers::pi_v<float>;
    float d = std::remainder(to - from, 2.f * pi);
    return std::remainder(from + d * k, 2.f * pi);
}

Vec3 along(float yaw) { return {sim::sin(yaw), 0.f, sim::cos(yaw)}; }

// The rotation that turns the camera's forward (+z) along `direction`.
Quat lookAlong(Vec3 direction) {
    if (glm::length(direction) < 1e-4f) return identityRotation();
    const Vec3 z = glm::normalize(direction);
    Vec3 x = glm::cross(kUp, z);
    x = glm::length(x) < 1e-4f ? kRight : glm::normalize(x);
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

// 0 at rest to 1 at top speed with nitro burning.
float pullOf(const GameObject& bike) {
    const auto* vc = bike.getComponent<VehicleController>();
    if (!vc) return 0.f;
    const float top = std::max(vc->tuning.topSpeed, 1.f);
    const float speed = std::clamp(std::abs(vc->speed()) / top, 0.f, 1.f);
    return speed * kSpeedPull + (vc->nitroOn() ? kNitroPull : 0.f);
}

}  // namespace

void VehicleCamera::lateUpdate() {
    if (!target) return;
    const Time& time = engine().time();
    const Transform& t = target->transform();
    trail_.record({t.position(), t.rotation()}, time.fixedSteps);
    const StepPose bike = trail_.at(time.fixedSteps, time.sinceFixedStep);
    if (view == 2) {
        transform().setPosition(bike.position + bike.rotation * kBonnet);
        transform().setRotation(bike.rotation);
        placed_ = false;  // back in a chase view, jump straight behind
        return;
    }
    chase(bike, time.deltaTime);
}

// Chase views sit behind the heading across the ground, not the bike's
// roll and pitch, and ease round, up and back: every ease is a rate per
// second of the frame's time, so it reads the same at any frame rate.
void VehicleCamera::chase(const StepPose& bike, float dt) {
    const float yaw = yawOf(bike.rotation);
    const float pull = std::min(pullOf(*target), 1.f);
    if (!placed_) {
        yaw_ = aimYaw_ = yaw;
        height_ = bike.position.y;
        pull_ = pull;
        placed_ = true;
    } else {
        auto ease = [dt](float rate) { return 1.f - sim::exp(-rate * dt); };
        yaw_ = easeAngle(yaw_, yaw, ease(smoothing));
        aimYaw_ = easeAngle(aimYaw_, yaw, ease(kAimRate));
        height_ += (bike.position.y - height_) * ease(kRiseRate);
        pull_ += (pull - pull_) * ease(kPullRate);
    }
    const View& v = kChaseViews[view == 1 ? 1 : 0];
    const Vec3 ground{bike.position.x, height_, bike.position.z};
    const Vec3 at = ground - along(yaw_) * (v.back + v.pullBack * pull_) + kUp * (v.up + v.pullUp * pull_);
    const Vec3 aim = ground + along(aimYaw_) * v.lookAhead + kUp * v.lookUp;
    transform().setPosition(at);
    transform().setRotation(lookAlong(aim - at));
}

}  // namespace dl
