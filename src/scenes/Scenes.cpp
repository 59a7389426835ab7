// Every scene of the game, by the name the game loads it by.

#include "scenes/Scenes.h"

#include "platform/engine/Engine.h"

namespace dl {

void installGamePhysics(Engine&) {}

void registerGameScenes(Engine& engine) {
    engine.registerScene("Menu", buildMenuScene);
    engine.registerScene("Race", buildRaceScene);
    engine.registerScene("Ending", buildEndingScene);
}

}  // namespace dl
