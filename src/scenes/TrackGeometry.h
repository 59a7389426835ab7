#pragma once
// Track layouts made from a few control points: a closed centre line
// through the shared start at the origin, and the road, kerb and wall
// geometry around it.

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"

namespace dl::track {

inline constexpr float kRoadWidth = 16.f;
inline constexpr float kWallHeight = 1.6f;

struct Layout {
    std::string name;
    // Control points (x, z) of a closed loop, driven in this order when
    // forward. The points just before and after (0, 0) lie on the z axis,
    // so every layout starts on a straight through the origin heading +z.
    std::vector<Vec2> points;
};

// The four layouts of a set: 0 modern (city blocks), 1 green (countryside).
const std::vector<Layout>& layouts(int set);

// A point every `spacing` metres along the closed Catmull-Rom curve
// through the layout's points, starting at the origin; reversed for the
// backward direction (still starting at the origin).
std::vector<Vec3> centreLine(const Layout& layout, bool backward, float spacing = 4.f);

float loopLength(const std::vector<Vec3>& line);
// The unit direction of travel at point i of a closed line.
Vec3 tangentAt(const std::vector<Vec3>& line, std::size_t i);
// The smallest distance between points of the line that are far apart
// along it: a layout whose road would cross itself has a small value.
float closestApproach(const std::vector<Vec3>& line, float alongGap);

// Street lamps along a closed line: one every `spacing` metres, on
// alternate sides `offset` metres out from the centre, each with the flat
// direction across to the road.
struct LampSpot {
    Vec3 at;
    Vec3 towardRoad;
};
std::vector<LampSpot> lampSpots(const std::vector<Vec3>& line, float spacing, float offset);
// The distance from p to the nearest point of the line.
float distanceTo(const std::vector<Vec3>& line, Vec3 p);

// Geometry along a closed line.
MeshPtr roadMesh(const std::vector<Vec3>& line, float width);
MeshPtr wallMesh(const std::vector<Vec3>& line, float offset, float height);
MeshPtr kerbMesh(const std::vector<Vec3>& line, float width);
// The ground either side of the road, flush with it, from `from` to `to`
// metres out from the centre line.
MeshPtr vergeMesh(const std::vector<Vec3>& line, float from, float to);

}  // namespace dl::track
