/*
 * Keeps skid marks in a fixed-size ring and turns them into quads when the mesh is asked for. Each
 * mark stores its two edge points and the index of the mark before it, which the caller passes
 * back in from the previous call. Adding a mark only flags the mesh as stale; the next request
 * rebuilds it whole.
 */
#include "platform/vehicles/SkidMarkLayer.h"

#include "platform/engine/Engine.h"
#include "platform/vehicles/RaceTally.h"

namespace dl {

namespace {
// Any direction across the surface, for a strip's first mark.
Vec3 across(Vec3 normal) {
    const Vec3 side = glm::cross(normal, kForward);
    return glm::length(side) > 1e-3f ? glm::normalize(side) : kRight;
}
}  // namespace

int SkidMarkLayer::addSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    // Written as a negated test so that NaN is rejected too.
    if (!(intensity >= 0.f)) return -1;
    const bool follows = lastIndex >= 0 && static_cast<std::size_t>(lastIndex) < marks_.size();
    if (follows && glm::distance(pos, marks_[static_cast<std::size_t>(lastIndex)].pos) < kMinDistance) return -1;

    normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : kUp;
    Vec3 side = across(normal);
    if (follows) {
        Mark& before = marks_[static_cast<std::size_t>(lastIndex)];
        // On flat ground, travel along +z gives a side of +x, so the edges lie 0.15 m either side
        // of `pos`.
        const Vec3 s = glm::cross(normal, pos - before.pos);
        if (glm::length(s) > 1e-6f) side = glm::normalize(s);
        // A strip's first mark takes the strip's direction.
        if (before.previous < 0) {
            before.left = before.pos - side * (kWidth * 0.5f);
            before.right = before.pos + side * (kWidth * 0.5f);
        }
    }
    const Mark mark{pos, normal, intensity, pos - side * (kWidth * 0.5f), pos + side * (kWidth * 0.5f),
                    follows ? lastIndex : -1, ++serial_};
    // While the ring fills, `next_` equals the size, so the index is right for push and overwrite
    // alike.
    const int index = next_;
    if (marks_.size() < static_cast<std::size_t>(kMaxMarks)) marks_.push_back(mark);
    else marks_[static_cast<std::size_t>(index)] = mark;
    next_ = (next_ + 1) % kMaxMarks;

    ++i;
    if (RaceTally* tally = engine().service<RaceTally>(); tally && tally->skidSegments) tally->skidSegments(i);
    dirty_ = true;
    return index;
}

// A mark joins the one before it while that slot still holds the older mark.
bool SkidMarkLayer::joins(const Mark& m) const {
    if (m.previous < 0 || static_cast<std::size_t>(m.previous) >= marks_.size()) return false;
    // Slot 4 first holds serial 5 and, once reused, 2053; its old follower, serial 6, then stops
    // joining.
    return marks_[static_cast<std::size_t>(m.previous)].serial < m.serial;
}

const std::vector<Vec3>& SkidMarkLayer::mesh() {
    if (!dirty_) return mesh_;
    mesh_.clear();
    for (const Mark& m : marks_) {
        if (!joins(m)) continue;
        const Mark& before = marks_[static_cast<std::size_t>(m.previous)];
        mesh_.insert(mesh_.end(), {before.left, before.right, m.right, m.left});
    }
    dirty_ = false;
    return mesh_;
}

SkidMarkLayer& SkidMarkLayer::findOrCreate(Scene& scene) {
    if (auto* layer = scene.findObjectOfType<SkidMarkLayer>()) return *layer;
    return *scene.createObject("SkidMarks")->addComponent<SkidMarkLayer>();
}

}  // namespace dl
