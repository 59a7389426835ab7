/*
 * Gathers placed shapes into one vertex list, from `clear` through each `add` to `upload`. One GPU
 * mesh serves every batch, so an upload overwrites the mesh returned by the one before.
 */
#include "frontend/world/WorldBatch.h"

#include <utility>

namespace dl::fe {

void WorldBatch::clear() {
    merged_.positions.clear();
    merged_.normals.clear();
    merged_.uvs.clear();
    merged_.colors.clear();
    merged_.indices.clear();
}

void WorldBatch::add(const ShapeMesh& shape, const glm::mat4& model) {
    const auto base = static_cast<std::uint32_t>(merged_.positions.size());
    // The inverse transpose keeps normals square to their faces under uneven scale, though not at
    // unit length.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    for (const Vec3& p : shape.positions) merged_.positions.push_back(Vec3(model * glm::vec4(p, 1.f)));
    for (std::size_t i = 0; i < shape.positions.size(); ++i) {
        merged_.normals.push_back(i < shape.normals.size() ? normal * shape.normals[i] : Vec3{0.f, 1.f, 0.f});
        merged_.uvs.push_back(i < shape.uvs.size() ? shape.uvs[i] : Vec2{0.f});
        merged_.colors.push_back(i < shape.colors.size() ? shape.colors[i] : tinted());
    }
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
    for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
        std::uint32_t a = shape.indices[t], b = shape.indices[t + 1], c = shape.indices[t + 2];
        if (mirrored) std::swap(b, c);
        // Each shape's indices start at 0, so with 24 vertices already gathered its index 2
        // becomes 26.
        merged_.indices.insert(merged_.indices.end(), {base + a, base + b, base + c});
    }
}

const GpuMesh& WorldBatch::upload(bool closed, bool worldUv) {
    merged_.worldUv = worldUv;
    gpu_.upload(merged_);
    gpu_.closed = closed;
    return gpu_;
}

}  // namespace dl::fe
