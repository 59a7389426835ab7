#include "platform/vehicles/AiDriver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/math/SimMath.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

namespace {

constexpr float kFullLock = 0.45f;     // radians off the target that ask for full steering
constexpr float kTurnedRound = 1.6f;   // radians: the waypoint is behind
constexpr float kTurnSpeed = 6.f;      // m/s while turning round
constexpr float kStuckSpeed = 0.8f;    // m/s: below this while pushing, it is stuck
constexpr float kStuckFor = 1.5f;      // seconds
constexpr float kReverseFor = 1.2f;
constexpr int kLookAhead = 12;         // waypoints at most
constexpr float kOffsetRate = 4.f;     // m/s it moves across the road to a new line
constexpr float kHoldLine = 0.08f;     // steering per metre off the line it wants
constexpr float kHoldLineMost = 0.35f;
// Drifting: only this fast, into a bend that turns more than the skill's
// drift turn, and with the aim at least this share of it off the nose.
constexpr float kDriftFrom = 12.f;  // m/s
constexpr float kDriftHold = 0.4f;
constexpr float kBendReach = 30.f;  // metres of road ahead it reads a bend over
// A drift that has not brought the nose round in kDriftLongest is let go,
// and the next waits kDriftRest: a slide gone wrong is not held into the wall.
constexpr float kDriftLongest = 0.8f;  // seconds
constexpr float kDriftRest = 1.f;
constexpr float kDriftClear = 12.f;  // metres to the nearest other vehicle

// Mistakes: how long each lasts and what it does.
constexpr float kRunWideFor = 0.7f, kRunWideSteer = 0.7f, kRunWideSpeed = 1.05f;
constexpr float kLateBrakeFor = 0.6f, kLateBrakeSpeed = 1.1f;
constexpr float kLiftFor = 0.5f, kLiftThrottle = 0.4f;

Vec3 flat(Vec3 v) { return {v.x, 0.f, v.z}; }

float angleBetween(Vec3 a, Vec3 b) { return sim::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)); }

int wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

void AiDriver::setSkill(const DriverSkill& s) {
    skill_ = s;
    skill_.pace = std::clamp(s.pace, 0.f, 1.2f);
    draw_ = SeedDraw(s.seed);
    offset_ = std::clamp(s.lineOffset, -laneHalfWidth, laneHalfWidth);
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
    advance(*list);
    if (recovering(dt)) return;
    drawMistake(dt);
    steerAndPace(*list, dt);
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
    return waypointsContainer->at(index) ? waypointsContainer->position(index) : transform().position();
}

// Across the road at a waypoint, to the right of the way in.
Vec3 AiDriver::pathRight(int index) const {
    const Vec3 along = flat(waypoint(index) - waypoint(index - 1));
    if (glm::length(along) < 1e-3f) return glm::cross(kUp, flat(transform().forward()));
    return glm::cross(kUp, glm::normalize(along));
}

// A waypoint moved across onto the line it is on now.
Vec3 AiDriver::aimAt(int index) const { return waypoint(index) + pathRight(index) * offset_; }

// Where it is across the road: metres right of the line from the last
// waypoint to the one it is heading for.
float AiDriver::lateralOnPath() const {
    const Vec3 from = waypoint(currentWaypointIndex - 1);
    return glm::dot(flat(transform().position() - from), pathRight(currentWaypointIndex));
}

float AiDriver::angleTo(Vec3 target) const {
    const Vec3 local = transform().inverseTransformPoint(target);
    return sim::atan2(local.x, local.z);
}

// The waypoint counts as reached within `reachRadius` (and its turn-in),
// or once it is close behind.
void AiDriver::advance(const std::vector<GameObject*>& list) {
    const int n = static_cast<int>(list.size());
    currentWaypointIndex = wrap(currentWaypointIndex, n);
    const GameObject* w = list[static_cast<std::size_t>(currentWaypointIndex)];
    const Vec3 local =
        w ? transform().inverseTransformPoint(waypointsContainer->position(currentWaypointIndex)) : Vec3{0.f};
    const float distance = glm::length(Vec2{local.x, local.z});
    const float reach = reachRadius + skill_.turnIn;
    if (!w || distance < reach || (local.z < 0.f && distance < 2.5f * reach)) {
        currentWaypointIndex = (currentWaypointIndex + 1) % n;
        if (currentWaypointIndex == 0) ++laps;
    }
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

// Now and then, at the skill's rate, a mistake of a random kind.
void AiDriver::drawMistake(float dt) {
    if (mistakeLeft_ > 0.f) {
        mistakeLeft_ -= dt;
        if (mistakeLeft_ <= 0.f) mistake_ = Mistake::None;
        return;
    }
    if (skill_.mistakesPerMinute <= 0.f || draw_.unit() >= skill_.mistakesPerMinute * dt / 60.f) return;
    ++mistakes;
    const float kind = draw_.unit();
    mistake_ = kind < 0.4f ? Mistake::RunWide : kind < 0.75f ? Mistake::LateBrake : Mistake::Lift;
    mistakeLeft_ = mistake_ == Mistake::RunWide ? kRunWideFor : mistake_ == Mistake::LateBrake ? kLateBrakeFor : kLiftFor;
}

void AiDriver::steerAndPace(const std::vector<GameObject*>& list, float dt) {
    const Traffic t = traffic(std::clamp(skill_.lineOffset, -laneHalfWidth, laneHalfWidth));
    offset_ = approach(offset_, t.desiredOffset, kOffsetRate * dt);
    const Vec3 aim = aimAt(currentWaypointIndex);
    const float angle = angleTo(aim);
    float target = cornerSpeed(list);
    if (std::abs(angle) > kTurnedRound) target = std::min(target, kTurnSpeed);
    target = std::min(target * skill_.pace, t.speedCap);
    // Towards the aim, and across onto its line where it is not on it yet.
    const float drift = std::clamp((offset_ - lateralOnPath()) * kHoldLine, -kHoldLineMost, kHoldLineMost);
    float steer = std::clamp(angle / kFullLock + drift, -1.f, 1.f);
    if (mistake_ == Mistake::RunWide) {
        steer *= kRunWideSteer;
        target *= kRunWideSpeed;
    }
    if (mistake_ == Mistake::LateBrake) target *= kLateBrakeSpeed;

    const float v = vehicle_->speed();
    vehicle_->steerInput = steer;
    vehicle_->throttleInput = v < target ? 1.f : (v < target + 1.5f ? 0.2f : 0.f);
    if (mistake_ == Mistake::Lift) vehicle_->throttleInput = std::min(vehicle_->throttleInput, kLiftThrottle);
    vehicle_->brakeInput = v > target + 2.f ? std::clamp((v - target) / 6.f, 0.3f, 1.f) : 0.f;
    vehicle_->handbrakeInput = 0.f;
    driftThrough(list, angle, dt);
}

// No other vehicle within kDriftClear: a drift swings the tail across the
// road, and into a rival it is a crash.
bool AiDriver::clearToDrift() {
    const Vec3 here = transform().position();
    for (const VehicleController* o : others())
        if (o->gameObject().activeInHierarchy() && glm::distance(o->transform().position(), here) < kDriftClear)
            return false;
    return true;
}

// How far the road turns over the next kBendReach metres of its line: the
// heading changes between the aim points, from the bike's own heading.
float AiDriver::bendAhead(const std::vector<GameObject*>& list) const {
    const int n = static_cast<int>(list.size());
    Vec3 from = transform().position();
    Vec3 heading = flat(transform().forward());
    if (glm::length(heading) < 1e-3f) return 0.f;
    heading = glm::normalize(heading);
    float travelled = 0.f, turned = 0.f;
    for (int k = 0; k < std::min(n, kLookAhead) && travelled < kBendReach; ++k) {
        const Vec3 seg = flat(aimAt(currentWaypointIndex + k) - from);
        const float len = glm::length(seg);
        if (len < 0.5f) continue;
        const Vec3 dir = seg / len;
        turned +=
            glm::dot(glm::cross(heading, dir), kUp) < 0.f ? -angleBetween(heading, dir) : angleBetween(heading, dir);
        travelled += len;
        heading = dir;
        from += seg;
    }
    return std::abs(turned);
}

// A sharp bend at speed, for a driver that drifts: the handbrake swings the
// bike round it instead of the brake, until the nose points near the aim.
void AiDriver::driftThrough(const std::vector<GameObject*>& list, float angle, float dt) {
    if (skill_.driftTurn <= 0.f) return;
    const bool turning = vehicle_->speed() > kDriftFrom && std::abs(angle) > skill_.driftTurn * kDriftHold;
    driftRest_ = std::max(0.f, driftRest_ - dt);
    driftFor_ = drifting_ ? driftFor_ + dt : 0.f;
    if (drifting_ && driftFor_ > kDriftLongest) driftRest_ = kDriftRest;  // a slide that will not come round
    drifting_ = turning && driftRest_ <= 0.f && (drifting_ || (bendAhead(list) > skill_.driftTurn && clearToDrift()));
    if (!drifting_) return;
    vehicle_->handbrakeInput = 1.f;
    vehicle_->brakeInput = 0.f;
}

// The highest speed from which it can still take every turn within its
// braking reach: each turn's speed from the radius its line makes,
// raised by the braking room before it.
float AiDriver::cornerSpeed(const std::vector<GameObject*>& list) const {
    const float grip = std::max(skill_.cornerGrip, 1.f);
    const float braking = std::max(skill_.brakePlan, 1.f);
    const float v = std::max(vehicle_->speed(), 0.f);
    const float reach = v * v / (2.f * braking) + 20.f;
    const int n = static_cast<int>(list.size());
    float limit = vehicle_->tuning.topSpeed;
    Vec3 from = transform().position();
    Vec3 heading = flat(transform().forward());
    if (glm::length(heading) < 1e-3f) return limit;
    heading = glm::normalize(heading);
    float travelled = 0.f, previous = 0.f;
    for (int k = 0; k < std::min(n, kLookAhead) && travelled < reach; ++k) {
        const Vec3 to = aimAt(currentWaypointIndex + k);
        const Vec3 seg = flat(to - from);
        const float len = glm::length(seg);
        if (len < 0.5f) continue;
        const Vec3 dir = seg / len;
        const float turn = angleBetween(heading, dir);
        if (turn > 0.05f) {
            const float radius = k == 0 ? len / (2.f * sim::sin(std::min(turn, std::numbers::pi_v<float> / 2.f)))
                                        : std::clamp(std::min(previous, len) * 0.5f, 1.f, 1.5f * reachRadius) /
                                              sim::tan(std::min(turn, 3.f) * 0.5f);
            const float corner = std::sqrt(grip * std::max(radius, 0.5f));
            limit = std::min(limit, std::sqrt(corner * corner + 2.f * braking * travelled));
        }
        travelled += len;
        previous = len;
        heading = dir;
        from = to;
    }
    return limit;
}

}  // namespace dl
