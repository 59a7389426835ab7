#pragma once
// The race's recording and the ghost of the level's best run.

namespace dl {

class Scene;

// The recorder goes last of all, so that it sees each frame after every
// other component has; the ghost comes with it when the level has a kept
// run (and the race is not a replay).
void addRunRecording(Scene& s);

}  // namespace dl
