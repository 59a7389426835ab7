// The computer's driver among other vehicles. A slower vehicle ahead on its
// line makes it pull out to the side with room and pass; when neither side
// has room it sits behind, matching speed rather than driving into it. A
// vehicle closing from behind at about its own pace makes it cover that
// side a little (never so late that it cuts across the other's nose); one
// that is clearly faster is let by.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/vehicles/AiDriver.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

namespace {

constexpr float kSeeAhead = 20.f;     // metres ahead it watches its line
constexpr float kCatchIn = 2.5f;      // seconds: a vehicle it would reach sooner than this is in the way
constexpr float kClose = 8.f;         // metres: a vehicle this close ahead on its line is in the way
constexpr float kOverlap = 2.4f;      // metres across: a vehicle this close to its line is in the way
constexpr float kPassGap = 3.f;       // metres beside the other vehicle's line it passes on
constexpr float kPassHold = 1.5f;     // seconds it keeps to the passing side once clear
constexpr float kFollowGap = 4.5f;    // metres: closer than this right behind a vehicle, it waits
constexpr float kSeeBehind = 12.f;    // metres behind it watches for a vehicle closing in
constexpr float kCoverFrom = 6.f;     // metres: closer than this it no longer moves across
constexpr float kCoverShare = 0.35f;  // how far towards the other's line it covers, at full defence
constexpr float kCloser = 0.5f;       // m/s faster that counts as closing
constexpr float kLetBy = 2.5f;        // m/s faster than this: not worth covering

struct Seen {
    const VehicleController* vehicle = nullptr;
    float ahead = 0.f, across = 0.f, speed = 0.f;
};

}  // namespace

const std::vector<VehicleController*>& AiDriver::others() {
    if (!othersFound_) {
        othersFound_ = true;
        for (VehicleController* v : scene().findObjectsOfType<VehicleController>())
            if (v != vehicle_) others_.push_back(v);
    }
    return others_;
}

AiDriver::Traffic AiDriver::traffic(float lineOffset) {
    const float dt = engine().time().deltaTime;
    Traffic t{lineOffset, std::numeric_limits<float>::infinity()};
    Vec3 forward{transform().forward().x, 0.f, transform().forward().z};
    if (glm::length(forward) < 1e-3f) return t;
    forward = glm::normalize(forward);
    const Vec3 right = glm::cross(kUp, forward);
    const Vec3 here = transform().position();
    const float v = vehicle_->speed();

    Seen blocker, chaser;
    for (const VehicleController* o : others()) {
        if (!o->gameObject().activeInHierarchy()) continue;
        const Vec3 d = o->transform().position() - here;
        const Seen s{o, glm::dot(d, forward), glm::dot(d, right), o->speed()};
        const bool catching = v - s.speed > kCloser && s.ahead / (v - s.speed) < kCatchIn;
        if (s.ahead > 0.f && s.ahead < kSeeAhead && std::abs(s.across) < kOverlap && (catching || s.ahead < kClose) &&
            (!blocker.vehicle || s.ahead < blocker.ahead))
            blocker = s;
        if (s.ahead < -kCoverFrom && s.ahead > -kSeeBehind && std::abs(s.across) < 2.f * kOverlap &&
            s.speed > v + kCloser && s.speed < v + kLetBy && (!chaser.vehicle || s.ahead > chaser.ahead))
            chaser = s;
    }

    if (blocker.vehicle) {
        const float theirLine = offset_ + blocker.across;
        if (passSide_ == 0.f) {
            const float leftLine = theirLine - kPassGap, rightLine = theirLine + kPassGap;
            const bool leftFits = leftLine >= -laneHalfWidth, rightFits = rightLine <= laneHalfWidth;
            if (leftFits || rightFits) {
                const bool goRight = rightFits && (!leftFits || std::abs(rightLine - offset_) <= std::abs(leftLine - offset_));
                passSide_ = goRight ? 1.f : -1.f;
                ++passes;
            }
        }
        if (passSide_ != 0.f) {
            passHold_ = kPassHold;
            t.desiredOffset = std::clamp(theirLine + passSide_ * kPassGap, -laneHalfWidth, laneHalfWidth);
        }
        // Not yet beside it: no closer than the follow gap at more than its speed.
        if (blocker.ahead < kFollowGap && std::abs(blocker.across) < kOverlap * 0.6f)
            t.speedCap = std::max(blocker.speed - kCloser, 0.f);
        return t;
    }
    if (passHold_ > 0.f) {
        passHold_ -= dt;
        t.desiredOffset = offset_;
        return t;
    }
    passSide_ = 0.f;
    if (chaser.vehicle)
        t.desiredOffset = std::clamp(lineOffset + (offset_ + chaser.across - lineOffset) * kCoverShare * skill_.defence,
                                     -laneHalfWidth, laneHalfWidth);
    return t;
}

}  // namespace dl
