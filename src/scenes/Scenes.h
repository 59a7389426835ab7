#pragma once
// The game's scenes, registered on an engine by name.

namespace dl {

class Engine;
class Scene;

void registerGameScenes(Engine& engine);
// The physics world the race scene runs on.
void installGamePhysics(Engine& engine);
void buildRaceScene(Scene& scene);
void buildMenuScene(Scene& scene);
void buildEndingScene(Scene& scene);
// The "progress cannot be saved" line, on its own canvas (SaveWarning.h).
void addSaveWarning(Scene& scene);

}  // namespace dl
