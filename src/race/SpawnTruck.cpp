#include "race/SpawnTruck.h"

#include "data/Model.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace dl {

void SpawnTruck::created() {
    const int stored = Model::of(engine()).garage.selected();
    // A choice with no vehicle behind it leaves the scene as it is.
    if (stored < 0 || static_cast<std::size_t>(stored) >= Truck.size()) return;
    GameObject* chosen = Truck[static_cast<std::size_t>(stored)];
    if (!chosen) return;
    chosen->setActive(true);
    chosen->transform().setPosition(transform().position());
    chosen->transform().setRotation(transform().rotation());
    if (auto* body = chosen->getComponent<Rigidbody>()) body->syncFromTransform();  // a teleport
}

void SpawnTruck::fields(Fields& f) { f("Truck", Truck); }

}  // namespace dl
