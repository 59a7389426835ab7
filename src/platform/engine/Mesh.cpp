/*
 * Builds meshes from quads that share no vertices, so each face keeps its own flat normal and
 * texture corners; a box comes to 24 vertices and 36 indices.
 */
#include "platform/engine/Mesh.h"

namespace dl {

void Mesh::addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uvA, Vec2 uvC) {
    // Taken before the insert, so the indices point at this quad's own four vertices.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), {normal, normal, normal, normal});
    uvs.insert(uvs.end(), {uvA, {uvC.x, uvA.y}, uvC, {uvA.x, uvC.y}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshPtr boxMesh(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    // Each call below keeps u × v = n, which winds the triangles counter-clockwise seen from
    // outside.
    auto face = [&](Vec3 n, Vec3 u, Vec3 v) {
        const Vec3 c = n * h;
        const Vec3 du = u * h, dv = v * h;
        m->addQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n, {0, 0}, {1, 1});
    };
    face({0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
    return m;
}

}  // namespace dl
