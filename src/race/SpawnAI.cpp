/*
 * When created, writes its own position and rotation to the vehicle's transform, then syncs the
 * Rigidbody, which has to follow both writes, and sets the driver's waypoint index; absent parts
 * are skipped.
 */
#include "race/SpawnAI.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/AiDriver.h"

namespace dl {

void SpawnAI::created() {
    if (!Vehicle) return;
    Vehicle->transform().setPosition(transform().position());
    Vehicle->transform().setRotation(transform().rotation());
    if (auto* body = Vehicle->getComponent<Rigidbody>()) body->syncFromTransform();  // a teleport
    if (auto* driver = Vehicle->getComponent<AiDriver>()) driver->currentWaypointIndex = CurrentWayPointNumber;
}

void SpawnAI::fields(Fields& f) {
    f("Vehicle", Vehicle);
    f("CurrentWayPointNumber", CurrentWayPointNumber);
}

}  // namespace dl
