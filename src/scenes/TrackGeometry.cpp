/*
 * Turns a loop of control points into an evenly spaced closed centre line, then turns that line
 * into meshes and lamp positions. centreLine comes first; the mesh and lamp functions take its
 * result and join the last point back to the first, so the line must not repeat its start at the
 * end. Sideways offsets are positive to the right of travel, so reversing a line swaps its sides.
 */
#include "scenes/TrackGeometry.h"

#include <algorithm>
#include <cmath>

namespace dl::track {

namespace {

// Catmull-Rom between p1 and p2.
Vec2 catmull(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    // t = 0 gives p1 and t = 1 gives p2, so the curve passes through its control points. The slope
    // at p1 follows p2 - p0, which is why neighbours on the z axis make the start head along z.
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

Vec3 flat(Vec2 p) { return {p.x, 0.f, p.y}; }
// Travel along +z, (0, 0, 1), gives (1, 0, 0).
Vec3 side(Vec3 tangent) { return glm::normalize(Vec3{tangent.z, 0.f, -tangent.x}); }  // right of travel

}  // namespace

// Both sets are built once, on the first call, and the references stay valid afterwards. Any set
// other than 0 gives green.
const std::vector<Layout>& layouts(int set) {
    // Modern: city blocks with long straights and tight corners.
    static const std::vector<Layout> modern = {
        {"Downtown", {{0, -90}, {0, 0}, {0, 120}, {0, 230}, {40, 290}, {150, 300}, {260, 290}, {300, 230},
                      {300, 110}, {300, -20}, {260, -110}, {150, -125}, {40, -120}}},
        {"Harbour", {{0, -80}, {0, 0}, {0, 110}, {10, 220}, {70, 260}, {140, 230}, {170, 150}, {250, 120},
                     {330, 140}, {370, 80}, {340, -20}, {250, -70}, {130, -130}, {40, -140}}},
        {"Ring Road", {{0, -100}, {0, 0}, {0, 100}, {30, 190}, {110, 240}, {210, 240}, {290, 190},
                       {320, 100}, {300, 20}, {250, -30}, {260, -100}, {210, -160}, {120, -180}, {40, -150}}},
        {"Crossroads", {{0, -70}, {0, 0}, {0, 100}, {-20, 190}, {-100, 230}, {-180, 200}, {-200, 120},
                        {-160, 60}, {-215, 0}, {-240, -90}, {-190, -160}, {-100, -170}, {-30, -140}}},
    };
    // Green: flowing bends through fields and woods.
    static const std::vector<Layout> green = {
        {"Meadow", {{0, -80}, {0, 0}, {0, 90}, {30, 180}, {110, 220}, {190, 190}, {230, 120}, {300, 90},
                    {350, 20}, {320, -70}, {230, -110}, {150, -80}, {70, -130}}},
        {"Riverside", {{0, -90}, {0, 0}, {0, 100}, {-40, 180}, {-120, 200}, {-170, 140}, {-150, 60},
                       {-210, 10}, {-280, 40}, {-320, -30}, {-280, -120}, {-180, -150}, {-70, -150}}},
        {"Forest Hill", {{0, -80}, {0, 0}, {0, 110}, {50, 190}, {130, 200}, {170, 130}, {140, 60}, {190, 0},
                         {270, 20}, {320, -50}, {280, -140}, {170, -170}, {60, -150}}},
        {"Windmill", {{0, -70}, {0, 0}, {0, 100}, {-30, 200}, {-120, 250}, {-220, 220}, {-250, 130},
                      {-200, 50}, {-250, -40}, {-210, -130}, {-120, -160}, {-40, -130}}},
    };
    return set == 0 ? modern : green;
}

std::vector<Vec3> centreLine(const Layout& layout, bool backward, float spacing) {
    // Start the curve at the control point at the origin.
    std::vector<Vec2> pts = layout.points;
    // If no point lies at the origin, find_if returns end and the rotate changes nothing, so the
    // line would start at the first listed point.
    auto origin = std::find_if(pts.begin(), pts.end(), [](Vec2 p) { return glm::length(p) < 1e-3f; });
    std::rotate(pts.begin(), origin, pts.end());
    const std::size_t n = pts.size();

    // Sample densely, then walk at even spacing.
    std::vector<Vec2> dense;
    constexpr int kSub = 64;
    for (std::size_t i = 0; i < n; ++i)
        for (int s = 0; s < kSub; ++s)
            dense.push_back(catmull(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n],
                                    static_cast<float>(s) / kSub));
    std::vector<Vec3> line{flat(dense[0])};
    float carried = 0.f;
    // carried is the distance walked since the last point placed. With spacing 4 and segments of
    // 1.5, it grows to 1.5, then 3; the third segment places a point 1 metre in and carries 0.5
    // on. The index runs to dense.size() so that the closing segment is walked too.
    for (std::size_t i = 1; i <= dense.size(); ++i) {
        const Vec2 a = dense[i - 1], b = dense[i % dense.size()];
        const float seg = glm::length(b - a);
        float at = spacing - carried;
        while (at <= seg) {
            line.push_back(flat(a + (b - a) * (at / seg)));
            at += spacing;
        }
        carried = seg - (at - spacing);
    }
    // Drop a last point that nearly repeats the first.
    if (line.size() > 2 && glm::length(line.back() - line.front()) < spacing * 0.5f) line.pop_back();
    // The first point stays put so that both directions start at the origin: O, A, B, C becomes O,
    // C, B, A.
    if (backward) std::reverse(line.begin() + 1, line.end());
    return line;
}

float loopLength(const std::vector<Vec3>& line) {
    float len = 0.f;
    for (std::size_t i = 0; i < line.size(); ++i) len += glm::length(line[(i + 1) % line.size()] - line[i]);
    return len;
}

Vec3 tangentAt(const std::vector<Vec3>& line, std::size_t i) {
    const std::size_t n = line.size();
    // Uses the chord between the two neighbours, so the pieces that meet at a point share one
    // direction. Those neighbours must differ, or there is nothing to normalise.
    return glm::normalize(line[(i + 1) % n] - line[(i + n - 1) % n]);
}

float closestApproach(const std::vector<Vec3>& line, float alongGap) {
    const std::size_t n = line.size();
    const float step = loopLength(line) / static_cast<float>(n);
    const auto gap = static_cast<std::size_t>(alongGap / step);
    float best = 1e9f;
    // The second condition measures the gap the other way round the loop. With 100 points and a
    // gap of 15, point 0 is compared with 15 to 85, not with 86 to 99, which are close behind it.
    // A gap above half the loop leaves no pairs and returns 1e9; one shorter than a step compares
    // points with themselves and returns 0.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + gap; j < n && (n - j) + i >= gap; ++j)
            best = std::min(best, glm::length(line[i] - line[j]));
    return best;
}

std::vector<LampSpot> lampSpots(const std::vector<Vec3>& line, float spacing, float offset) {
    std::vector<LampSpot> out;
    const float step = loopLength(line) / static_cast<float>(line.size());
    // Rounds to whole points: 30 metres at a step of 4 gives 8 points, so 32 metres. The minimum
    // of 1 keeps the loop below moving forward. The first lamp stands on the left.
    const auto every = std::max<std::size_t>(1, static_cast<std::size_t>(spacing / step + 0.5f));
    for (std::size_t i = 0, k = 0; i < line.size(); i += every, ++k) {
        const Vec3 across = side(tangentAt(line, i)) * (k % 2 ? 1.f : -1.f);
        out.push_back({line[i] + across * offset, -across});
    }
    return out;
}

float distanceTo(const std::vector<Vec3>& line, Vec3 p) {
    float best = 1e9f;
    // Measures to the points, not the segments between them: halfway between two points 4 metres
    // apart reads 2, not 0.
    for (const Vec3& q : line) best = std::min(best, glm::length(q - p));
    return best;
}

namespace {
// A ribbon along the line between lateral offsets a and b (right positive), at height y.
MeshPtr ribbon(const std::vector<Vec3>& line, float a, float b, float y, float uvPerMetre) {
    auto m = std::make_shared<Mesh>();
    const std::size_t n = line.size();
    float v = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // Each end uses its own point's sideways direction, so neighbouring quads meet without a
        // gap on bends. Callers pass a < b to keep the winding the same.
        const Vec3 si = side(tangentAt(line, i)), sj = side(tangentAt(line, j));
        const float len = glm::length(line[j] - line[i]);
        const Vec3 up{0, y, 0};
        m->addQuad(line[i] + si * a + up, line[i] + si * b + up, line[j] + sj * b + up, line[j] + sj * a + up,
                   {0, 1, 0}, {0, v}, {1, v + len * uvPerMetre});
        v += len * uvPerMetre;
    }
    return m;
}
}  // namespace

MeshPtr roadMesh(const std::vector<Vec3>& line, float width) {
    return ribbon(line, -width * 0.5f, width * 0.5f, 0.f, 1.f / 8.f);
}

namespace {
// Two ribbons in one mesh.
MeshPtr joined(const MeshPtr& left, const MeshPtr& right) {
    auto m = std::make_shared<Mesh>(*left);
    // Must be read before the right ribbon's vertices are appended, since its indices shift by the
    // left ribbon's vertex count.
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    m->positions.insert(m->positions.end(), right->positions.begin(), right->positions.end());
    m->normals.insert(m->normals.end(), right->normals.begin(), right->normals.end());
    m->uvs.insert(m->uvs.end(), right->uvs.begin(), right->uvs.end());
    for (auto idx : right->indices) m->indices.push_back(idx + base);
    return m;
}
}  // namespace

MeshPtr kerbMesh(const std::vector<Vec3>& line, float width) {
    // For a road 16 wide the kerbs cover 8 to 9 metres out on both sides. The 0.02 lift keeps them
    // from sharing a plane with a verge at height 0.
    return joined(ribbon(line, -width * 0.5f - 1.f, -width * 0.5f, 0.02f, 1.f / 2.f),
                  ribbon(line, width * 0.5f, width * 0.5f + 1.f, 0.02f, 1.f / 2.f));
}

MeshPtr vergeMesh(const std::vector<Vec3>& line, float from, float to) {
    return joined(ribbon(line, -to, -from, 0.f, 1.f), ribbon(line, from, to, 0.f, 1.f));
}

MeshPtr wallMesh(const std::vector<Vec3>& line, float offset, float height) {
    // A vertical band at a lateral offset, facing the road.
    auto m = std::make_shared<Mesh>();
    const std::size_t n = line.size();
    float u = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec3 si = side(tangentAt(line, i)), sj = side(tangentAt(line, j));
        const Vec3 a = line[i] + si * offset, b = line[j] + sj * offset;
        const Vec3 up{0, height, 0};
        // The normal points back at the road from either side. The corner order below swaps with
        // it, so that the winding agrees with the normal on both walls.
        const Vec3 normal = offset > 0 ? -si : si;
        // Measured along the wall rather than the centre line, so the texture keeps its scale on
        // bends: 5 metres of wall advances u by 1.25.
        const float len = glm::length(b - a);
        if (offset > 0) m->addQuad(b, a, a + up, b + up, normal, {u, 0}, {u + len / 4.f, 1});
        else m->addQuad(a, b, b + up, a + up, normal, {u, 0}, {u + len / 4.f, 1});
        u += len / 4.f;
    }
    return m;
}

}  // namespace dl::track
