/*
 * Plays a recorded run back on this object: each late update ticks the clock, then sets the pose
 * for its seconds, then decides whether the renderer shows.
 */
#include "race/Ghost.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

void Ghost::created() {
    if (!player) player = scene().findWithTag("Player");
    place();
}

void Ghost::lateUpdate() {
    const auto* bike = player ? player->getComponent<VehicleController>() : nullptr;
    clock_.tick(bike, engine().time().deltaTime);
    clock = clock_.seconds;
    place();
}

void Ghost::place() {
    // Without a run or a pose for this time, the object stays where it was and is hidden.
    const auto pose = run_ ? run_->poseAt(clock_.seconds) : std::nullopt;
    if (pose) {
        transform().setPosition(pose->position);
        transform().setRotation(pose->rotation);
    }
    // Measured after the move, so it judges this frame's place.
    const bool near = player && glm::distance(player->transform().position(), transform().position()) < kHideWithin;
    visible = pose && !near;
    if (auto* look = gameObject().getComponent<Renderer>()) look->setEnabled(visible);
}

void Ghost::fields(Fields& f) {
    f("player", player);
    f("visible", visible);
    f("clock", clock);
}

}  // namespace dl
