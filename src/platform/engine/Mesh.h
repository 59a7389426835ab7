#pragma once
// Triangle geometry made in code: the front end uploads it once and draws
// it with the object's transform and material.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace dl {

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::uint64_t version = 0;           // bumped when the geometry changes

    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uvA, Vec2 uvC);
    std::size_t triangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<const Mesh>;

// A box of full extents `size` centred on the origin.
MeshPtr boxMesh(Vec3 size);

}  // namespace dl
