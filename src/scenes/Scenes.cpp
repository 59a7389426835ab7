// Every scene of the game, by the name the game loads it by.

#include "scenes/Scenes.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

void installGamePhysics(Engine& engine) { engine.setPhysics(std::make_unique<PhysicsWorld>(engine)); }

void registerGameScenes(Engine& engine) {
    engine.registerScene("Menu", buildMenuScene);
    engine.registerScene("Race", buildRaceScene);
    engine.registerScene("Ending", buildEndingScene);
}

}  // namespace dl
