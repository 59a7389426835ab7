/*
 * Appends flat-shaded primitives to the parallel vertex arrays and index list of a ShapeMesh, so
 * one mesh can be built up from several shapes. Boxes, cones, domes and the sides of cylinders are
 * cut into calls to quad, while triangle and the cylinder's caps write the arrays directly.
 * Positions, normals, uvs and colours must grow by the same count in each append, since one index
 * addresses all four. Corners run counter-clockwise seen from outside, which also turns faceNormal
 * outwards.
 */
#include "frontend/content/MeshPrimitives.h"

#include <cmath>

namespace dl::fe {

namespace {
constexpr float kTau = 6.2831853f;

Vec3 faceNormal(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::cross(b - a, c - a);
    // A face with almost no area has no direction, and normalizing its zero cross product would
    // give NaN, so it gets kUp.
    return glm::length(n) > 1e-8f ? glm::normalize(n) : kUp;
}
}  // namespace

// Splits along a-c and lights both halves by the normal of a, b, c, so d should lie in their
// plane. b and c must differ from a and each other; d may coincide with c, as at a cone's tip.
void ShapeMesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 uvA, Vec2 uvC) {
    // Read before the inserts: indices count from the mesh's start, not the shape's.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const Vec3 n = faceNormal(a, b, c);
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), {n, n, n, n});
    uvs.insert(uvs.end(), {uvA, {uvC.x, uvA.y}, uvC, {uvA.x, uvC.y}});
    colors.insert(colors.end(), {color, color, color, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void ShapeMesh::box(Vec3 c, Vec3 s, Vec4 color) {
    const Vec3 h = s * 0.5f;
    // Takes signs, not lengths: p(-1, 1, -1) is the left, top, back corner.
    auto p = [&](float x, float y, float z) { return c + Vec3{x * h.x, y * h.y, z * h.z}; };
    quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);      // top
    quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color);  // bottom
    quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color);      // front
    quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color);  // back
    quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color);      // right
    quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color);  // left
}

void ShapeMesh::triangle(Vec3 a, Vec3 b, Vec3 c, Vec4 color, Vec2 uvA, Vec2 uvB, Vec2 uvC) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    const Vec3 n = faceNormal(a, b, c);
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    uvs.insert(uvs.end(), {uvA, uvB, uvC});
    colors.insert(colors.end(), {color, color, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void ShapeMesh::cylinder(Vec3 c, Vec3 axis, float r, float len, int sides, Vec4 side, Vec4 cap) {
    const Vec3 a = glm::normalize(axis);
    // The helper must not be parallel to the axis, or the cross product vanishes. For an axis
    // along x, y or z, u and v are unit length and perpendicular to it.
    const Vec3 u = std::abs(a.y) > 0.9f ? kRight : kUp;
    const Vec3 v = glm::cross(a, u);
    const Vec3 h = a * (len * 0.5f);
    // The last side ends where the first begins, exactly, and each cap
    // winds towards its own end: the cylinder is a closed solid, whose back
    // faces the renderer may skip.
    auto rim = [&](int i) {
        const float t = kTau * static_cast<float>(i % sides) / static_cast<float>(sides);
        return u * std::cos(t) * r + v * std::sin(t) * r;
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 p0 = rim(i), p1 = rim(i + 1);
        // Every other side a shade darker: a turning tyre shows its tread.
        const Vec4 shade = i % 2 ? side : Vec4{Vec3(side) * 0.7f, side.a};
        quad(c + p0 - h, c + p1 - h, c + p1 + h, c + p0 + h, shade);
        const Vec2 uv0{0.5f + 0.5f * std::cos(kTau * i / sides), 0.5f + 0.5f * std::sin(kTau * i / sides)};
        const Vec2 uv1{0.5f + 0.5f * std::cos(kTau * (i + 1) / sides), 0.5f + 0.5f * std::sin(kTau * (i + 1) / sides)};
        for (float end : {-1.f, 1.f}) {
            const auto base = static_cast<std::uint32_t>(positions.size());
            const Vec3 n = a * end;
            positions.insert(positions.end(), {c + h * end, c + p0 + h * end, c + p1 + h * end});
            normals.insert(normals.end(), {n, n, n});
            uvs.insert(uvs.end(), {{0.5f, 0.5f}, uv0, uv1});
            colors.insert(colors.end(), {cap, cap, cap});
            // Centre, p0, p1 turns towards +a, so the cap at the other end swaps its last two
            // corners.
            if (end > 0.f) indices.insert(indices.end(), {base, base + 1, base + 2});
            else indices.insert(indices.end(), {base, base + 2, base + 1});
        }
    }
}

// Only the slanted wall is built, with both ends open. The texture wraps once around: with 8
// sides, side 0 spans u from 0 to 0.125.
void ShapeMesh::cone(Vec3 foot, float rb, float rt, float height, int sides, Vec4 color) {
    for (int i = 0; i < sides; ++i) {
        const float t0 = kTau * i / sides, t1 = kTau * (i + 1) / sides;
        const Vec3 d0{std::cos(t0), 0, std::sin(t0)}, d1{std::cos(t1), 0, std::sin(t1)};
        const Vec3 up{0, height, 0};
        quad(foot + d1 * rb, foot + d0 * rb, foot + up + d0 * rt, foot + up + d1 * rt, color,
             {t1 / kTau, 0}, {t0 / kTau, 1});
    }
}

void ShapeMesh::dome(float radius, float height, int rings, int sides, Vec4 color) {
    auto at = [&](int ring, int i) {
        // Ring 0 is the open rim at y = 0 and the last ring closes at the top; with 3 rings, ring
        // 1 sits at 30 degrees, half the height.
        const float phi = 1.5707963f * static_cast<float>(ring) / static_cast<float>(rings);
        const float t = kTau * static_cast<float>(i) / static_cast<float>(sides);
        return Vec3{std::cos(t) * std::cos(phi) * radius, std::sin(phi) * height, std::sin(t) * std::cos(phi) * radius};
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < sides; ++i)
            quad(at(ring, i + 1), at(ring, i), at(ring + 1, i), at(ring + 1, i + 1), color);
}

}  // namespace dl::fe
