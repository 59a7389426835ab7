#pragma once
// Whether a vehicle has come the right way round to a line across the
// track: a crossing counts only once its progress tracker has passed the
// given share of the track's waypoints. Without the check, turning round
// at the start and driving back over the finish line won the race. A
// vehicle without a tracker, or a track without waypoints, is not checked.

namespace dl {

class GameObject;

inline constexpr float kFinishShare = 0.75f;      // of the lap, before the finish counts
inline constexpr float kCheckpointShare = 0.3f;   // before the half-way checkpoint counts

bool cameTheWayRound(const GameObject& vehicle, float share);

}  // namespace dl
