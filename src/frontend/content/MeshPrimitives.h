#pragma once
// The named meshes scenes ask for ("quad_bike", "coin", "tree" ...), built
// in code from boxes, cylinders and cones. Vertex colours carry their own
// colour and, in alpha, how much the material's colour tints them (the
// bike's body takes its paint, the tyres stay black).

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace dl::fe {

struct ShapeMesh {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;
    std::vector<std::uint32_t> indices;
    bool worldUv = false;  // texture by world position (hills, trees)

    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 uvA = {0, 0}, Vec2 uvC = {1, 1});
    // A triangle lit by its own face's normal.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec4 color, Vec2 uvA, Vec2 uvB, Vec2 uvC);
    void box(Vec3 centre, Vec3 size, Vec4 color);
    // A cylinder along the x axis (tyres) or the z axis (coins), with `sides` sides.
    void cylinder(Vec3 centre, Vec3 axis, float radius, float length, int sides, Vec4 side, Vec4 cap);
    // A cone or frustum standing on y = `base`.
    void cone(Vec3 foot, float radiusBottom, float radiusTop, float height, int sides, Vec4 color);
    void dome(float radius, float height, int rings, int sides, Vec4 color);
};

// Vertex colours: tinted by the material, or their own.
inline Vec4 tinted(float shade = 1.f) { return {shade, shade, shade, 1.f}; }
inline Vec4 own(float r, float g, float b) { return {r, g, b, 0.f}; }

// The mesh of a name; an unknown name gives a unit box.
ShapeMesh namedShape(const std::string& name);

}  // namespace dl::fe
