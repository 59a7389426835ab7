/*
 * Scales the speeds by the fixed step, so the turn per second does not depend on step length: at
 * 0.02 s, 90 becomes 1.8 a step.
 */
#include "race/RotateSceneObject.h"

#include "platform/engine/Engine.h"

namespace dl {

void RotateSceneObject::fixedUpdate() {
    const float step = engine().time().fixedDeltaTime;
    Transform& t = transform();
    if (local) t.rotateAround(t.up(), rot_speed_x * step, Space::Self);
    else t.rotate(Vec3{rot_speed_x, rot_speed_y, rot_speed_z} * step, Space::World);
}

void RotateSceneObject::fields(Fields& f) {
    f("rot_speed_x", rot_speed_x);
    f("rot_speed_y", rot_speed_y);
    f("rot_speed_z", rot_speed_z);
    f("local", local);
}

}  // namespace dl
