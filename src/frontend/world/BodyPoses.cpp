/*
 * Moves moving rigid bodies to poses worked out from their fixed-step trails for drawing;
 * restore() must follow before the next place(), which clears the saved poses.
 */
#include "frontend/world/BodyPoses.h"

#include "platform/physics/Physics.h"

namespace dl::fe {

void BodyPoses::place(Scene& scene, const Time& time) {
    // A new scene may take the old one's place in memory: its frame count starts again.
    if (&scene != scene_ || time.sceneFrames < sceneFrames_) trails_.clear();
    scene_ = &scene;
    sceneFrames_ = time.sceneFrames;
    placed_.clear();
    seen_.clear();
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        const auto* body = o->getComponent<Rigidbody>();
        if (!body || !body->enabled() || body->isKinematic) continue;
        Transform& t = o->transform();
        StepTrail& trail = seen_[o->id()];
        if (auto it = trails_.find(o->id()); it != trails_.end()) trail = it->second;
        // Records the true pose, so it has to come before the setters below.
        trail.record({t.position(), t.rotation()}, time.fixedSteps);
        // Saved as local values, so restore() puts back exactly what was there, whatever the
        // parent's transform is by then.
        placed_.push_back({o.get(), t.localPosition(), t.localRotation()});
        const StepPose shown = trail.at(time.fixedSteps, time.sinceFixedStep);
        t.setPosition(shown.position);
        t.setRotation(shown.rotation);
    }
    trails_.swap(seen_);  // bodies gone or switched off are forgotten
}

void BodyPoses::restore() {
    for (const Placed& p : placed_) {
        p.object->transform().setLocalPosition(p.position);
        p.object->transform().setLocalRotation(p.rotation);
    }
    placed_.clear();
}

}  // namespace dl::fe
