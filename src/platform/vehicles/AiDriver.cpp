#include "platform/vehicles/AiDriver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

namespace {

constexpr float kFullLock = 0.45f;     // radians off the target that ask for full steering
constexpr float kTurnedRound = 1.6f;   // radians: the waypoint is behind
constexpr float kTurnSpeed = 6.f;      // m/s while turning round
constexpr float kCornerGrip = 9.f;     // m/s² of sideways grip it trusts in a corner
constexpr float kBrakePlan = 8.f;      // m/s² it plans its braking with
constexpr float kStuckSpeed = 0.8f;    // m/s: below this while pushing, it is stuck
constexpr float kStuckFor = 1.5f;      // seconds
constexpr float kReverseFor = 1.2f;
constexpr float kNoProgressFor = 20.f; // seconds without a waypoint: put back on the road
constexpr int kLookAhead = 12;         // waypoints at most

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

Vec3 flat(Vec3 v) { return {v.x, 0.f, v.z}; }

float angleBetween(Vec3 a, Vec3 b) { return std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)); }

int wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

void AiDriver::setSkill(float s) { skill = std::clamp(s, 0.f, 1.f); }

void AiDriver::seedSkill(std::uint64_t seed, int driverNumber) {
    const std::uint64_t r = splitmix(seed ^ splitmix(static_cast<std::uint64_t>(driverNumber) + 1));
    const double u = static_cast<double>(r >> 11) * 0x1.0p-53;
    setSkill(0.8f + 0.2f * static_cast<float>(u));
}

void AiDriver::created() {
    vehicle_ = gameObject().getComponent<VehicleController>();
    if (!waypointsContainer) waypointsContainer = scene().findObjectOfType<WaypointContainer>();
}

void AiDriver::onTriggerExit(GameObject& other) {
    if (other.tag() == "coin") other.setActive(false);
}

// --- every physics step ---

void AiDriver::fixedUpdate() {
    if (!vehicle_ || !vehicle_->canControl) return;
    const auto* list = route();
    if (!list) return;
    const float dt = engine().time().deltaTime;
    advance(*list, dt);
    if (recovering(dt)) return;
    steerAndPace(*list);
}

const std::vector<GameObject*>* AiDriver::route() {
    if (waypointsContainer && !waypointsContainer->waypoints.empty()) return &waypointsContainer->waypoints;
    if (!reportedRoute_)
        log().error("AiDriver on '" + gameObject().name() +
                    (waypointsContainer ? "': its waypoint container has no waypoints" : "': no waypoint container"));
    reportedRoute_ = true;
    return nullptr;
}

Vec3 AiDriver::waypoint(int index) const {
    const auto& list = waypointsContainer->waypoints;
    const GameObject* w = list[static_cast<std::size_t>(wrap(index, static_cast<int>(list.size())))];
    return w ? w->transform().position() : transform().position();
}

float AiDriver::angleTo(Vec3 target) const {
    const Vec3 local = transform().inverseTransformPoint(target);
    return std::atan2(local.x, local.z);
}

// The waypoint counts as reached within `reachRadius`, or once it is
// close behind; a long time without one puts the vehicle back on the road.
void AiDriver::advance(const std::vector<GameObject*>& list, float dt) {
    const int n = static_cast<int>(list.size());
    currentWaypointIndex = wrap(currentWaypointIndex, n);
    const GameObject* w = list[static_cast<std::size_t>(currentWaypointIndex)];
    const Vec3 local = w ? transform().inverseTransformPoint(w->transform().position()) : Vec3{0.f};
    const float distance = glm::length(Vec2{local.x, local.z});
    if (!w || distance < reachRadius || (local.z < 0.f && distance < 2.5f * reachRadius)) {
        currentWaypointIndex = (currentWaypointIndex + 1) % n;
        if (currentWaypointIndex == 0) ++laps;
        sinceProgress_ = 0.f;
        return;
    }
    sinceProgress_ += dt;
    if (sinceProgress_ < kNoProgressFor) return;
    sinceProgress_ = 0.f;
    const Vec3 from = waypoint(currentWaypointIndex - 1);
    const Vec3 ahead = flat(waypoint(currentWaypointIndex) - from);
    const Quat heading = glm::length(ahead) > 1e-3f ? glm::angleAxis(std::atan2(ahead.x, ahead.z), kUp)
                                                   : transform().rotation();
    vehicle_->respawnAt(from + kUp * 0.3f, heading);
}

// Pushing without moving: back off for a moment, steering the other way.
bool AiDriver::recovering(float dt) {
    if (reverseTime_ <= 0.f) {
        const bool pushing = vehicle_->throttleInput > 0.5f;
        stuckTime_ = pushing && std::abs(vehicle_->speed()) < kStuckSpeed ? stuckTime_ + dt : 0.f;
        if (stuckTime_ < kStuckFor) return false;
        stuckTime_ = 0.f;
        reverseTime_ = kReverseFor;
        reverseSteer_ = angleTo(waypoint(currentWaypointIndex)) > 0.f ? -1.f : 1.f;
    }
    reverseTime_ -= dt;
    vehicle_->throttleInput = 0.f;
    vehicle_->brakeInput = 1.f;
    vehicle_->steerInput = reverseSteer_;
    vehicle_->handbrakeInput = 0.f;
    return true;
}

void AiDriver::steerAndPace(const std::vector<GameObject*>& list) {
    const float angle = angleTo(waypoint(currentWaypointIndex));
    float target = cornerSpeed(list);
    if (std::abs(angle) > kTurnedRound) target = std::min(target, kTurnSpeed);
    target *= skill;
    const float v = vehicle_->speed();
    vehicle_->steerInput = std::clamp(angle / kFullLock, -1.f, 1.f);
    vehicle_->throttleInput = v < target ? 1.f : (v < target + 1.5f ? 0.2f : 0.f);
    vehicle_->brakeInput = v > target + 2.f ? std::clamp((v - target) / 6.f, 0.3f, 1.f) : 0.f;
    vehicle_->handbrakeInput = 0.f;
}

// The highest speed from which it can still take every turn within its
// braking reach: each turn's speed from the radius its waypoints make,
// raised by the braking room before it.
float AiDriver::cornerSpeed(const std::vector<GameObject*>& list) const {
    const float v = std::max(vehicle_->speed(), 0.f);
    const float reach = v * v / (2.f * kBrakePlan) + 20.f;
    const int n = static_cast<int>(list.size());
    float limit = vehicle_->tuning.topSpeed;
    Vec3 from = transform().position();
    Vec3 heading = flat(transform().forward());
    if (glm::length(heading) < 1e-3f) return limit;
    heading = glm::normalize(heading);
    float travelled = 0.f, previous = 0.f;
    for (int k = 0; k < std::min(n, kLookAhead) && travelled < reach; ++k) {
        const Vec3 to = waypoint(currentWaypointIndex + k);
        const Vec3 seg = flat(to - from);
        const float len = glm::length(seg);
        if (len < 0.5f) continue;
        const Vec3 dir = seg / len;
        const float turn = angleBetween(heading, dir);
        if (turn > 0.05f) {
            const float radius = k == 0 ? len / (2.f * std::sin(std::min(turn, std::numbers::pi_v<float> / 2.f)))
                                        : std::clamp(std::min(previous, len) * 0.5f, 1.f, 1.5f * reachRadius) /
                                              std::tan(std::min(turn, 3.f) * 0.5f);
            const float corner = std::sqrt(kCornerGrip * std::max(radius, 0.5f));
            limit = std::min(limit, std::sqrt(corner * corner + 2.f * kBrakePlan * travelled));
        }
        travelled += len;
        previous = len;
        heading = dir;
        from = to;
    }
    return limit;
}

}  // namespace dl
