/*
 * Turns vertex lists into buffers on the graphics card and keeps them for later frames. A lookup
 * in the cache returns a `GpuMesh`, uploading it first if it is new or out of date.
 * `GpuMesh::upload` leaves `closed` and `shape` alone, so for named shapes and scene meshes the
 * cache sets both afterwards, `shape` pointing at its own copy of the vertices. `endFrame`
 * advances the frame count that scene meshes are aged by, so it belongs once at the end of each
 * frame.
 */
#include "frontend/world/GpuMesh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace dl::fe {

namespace {

constexpr int kFloats = 12;  // position 3, normal 3, uv 2, colour 4

ShapeMesh fromMesh(const Mesh& mesh) {
    ShapeMesh s;
    s.positions = mesh.positions;
    s.normals = mesh.normals;
    s.uvs = mesh.uvs;
    s.indices = mesh.indices;
    s.colors.assign(s.positions.size(), tinted());
    // Boxes carry 0-1 uvs per face: texture them by world position instead,
    // so a 2 km ground is not one stretched tile. Roads carry real uvs.
    float most = 0.f;
    for (const Vec2& uv : s.uvs) most = std::max({most, std::abs(uv.x), std::abs(uv.y)});
    // A mesh without uvs leaves `most` at 0 and so is textured by world position too.
    s.worldUv = most <= 1.001f;
    return s;
}

}  // namespace

bool enclosesSolid(const ShapeMesh& m) {
    if (m.indices.empty() || m.indices.size() % 3 != 0 || m.normals.size() != m.positions.size()) return false;
    using Point = std::array<std::uint32_t, 3>;
    // Points are matched by the bits of their position, not by index, so corners repeated for each
    // face's normal still join up; 0.0 and -0.0 count as different.
    auto key = [&](std::uint32_t i) {
        Point p;
        std::memcpy(p.data(), &m.positions[i], sizeof p);
        return p;
    };
    std::map<std::pair<Point, Point>, int> edges;  // each directed edge, +1; its reverse, -1
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const std::uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        if (std::max({i[0], i[1], i[2]}) >= m.positions.size()) return false;
        const Vec3 a = m.positions[i[0]], b = m.positions[i[1]], c = m.positions[i[2]];
        // A triangle without area gives 0 here, so it too makes the mesh count as open.
        if (glm::dot(glm::cross(b - a, c - a), m.normals[i[0]]) <= 0.f) return false;
        for (int e = 0; e < 3; ++e) {
            const Point from = key(i[e]), to = key(i[(e + 1) % 3]);
            // Both directions share the entry keyed by the smaller point: one triangle's A to B
            // adds 1, its neighbour's B to A takes it off, and an edge with no neighbour stays at
            // 1 or -1.
            if (from < to) ++edges[{from, to}];
            else --edges[{to, from}];
        }
    }
    return std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 0; });
}

void GpuMesh::upload(const ShapeMesh& m) {
    std::vector<float> v;
    v.reserve(m.positions.size() * kFloats);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0.f};
        const Vec4 c = i < m.colors.size() ? m.colors[i] : tinted();
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // The names are made once; later uploads refill the same buffers until `release` zeroes them.
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_DYNAMIC_DRAW);
    // The vertex array records this binding, so it must be bound already, and `draw` then needs
    // only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    int offset = 0;
    // Attributes 0 to 3 start at floats 0, 3, 6 and 8, and the last ends at 12, which is
    // `kFloats`.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
        offset += sizes[a];
    }
    glBindVertexArray(0);
    count = static_cast<GLsizei>(m.indices.size());
    worldUv = m.worldUv;
    // Starting from a real vertex keeps the box from stretching to the origin; an empty mesh gets
    // a point there.
    lo = hi = m.positions.empty() ? Vec3{0.f} : m.positions.front();
    for (const Vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

void GpuMesh::release(GlDrop how) {
    if (!vao) return;
    if (how == GlDrop::Delete) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
}

void GpuMesh::draw() const {
    if (!vao || count == 0) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

MeshCache::~MeshCache() { drop(GlDrop::Delete); }

std::size_t MeshCache::drop(GlDrop how) {
    const std::size_t n = named_.size() + scene_.size() + (skids_.vao ? 1 : 0);
    for (auto& [name, g] : named_) g.gpu.release(how);
    for (auto& [p, h] : scene_) h.gpu.release(how);
    skids_.release(how);
    named_.clear();
    scene_.clear();
    skidCorners_ = 0;
    return n;
}

const GpuMesh& MeshCache::named(const std::string& name) {
    auto it = named_.find(name);
    if (it != named_.end()) return it->second.gpu;
    Named& n = named_[name];
    n.shape = namedShape(name);
    n.gpu.upload(n.shape);
    n.gpu.closed = enclosesSolid(n.shape);
    // Elements of an `unordered_map` stay put when it grows, so this pointer and the returned
    // reference hold until `drop`.
    n.gpu.shape = &n.shape;
    return n.gpu;
}

const GpuMesh& MeshCache::of(const MeshPtr& mesh) {
    Held& h = scene_[mesh.get()];
    if (!h.mesh || h.version != mesh->version || !h.gpu.vao) {
        h.mesh = mesh;
        h.version = mesh->version;
        h.shape = fromMesh(*mesh);
        h.gpu.upload(h.shape);
        h.gpu.closed = enclosesSolid(h.shape);
        h.gpu.shape = &h.shape;
    }
    h.lastUsed = frame_;
    return h.gpu;
}

const GpuMesh& MeshCache::skidMarks(const std::vector<Vec3>& corners, bool changed) {
    if (!changed && corners.size() == skidCorners_ && skids_.vao) return skids_;
    ShapeMesh m;
    // Corners short of a full quad are left out: 10 corners make two quads.
    for (std::size_t i = 0; i + 3 < corners.size(); i += 4)
        m.quad(corners[i], corners[i + 1], corners[i + 2], corners[i + 3], own(0.04f, 0.04f, 0.04f));
    for (auto& n : m.normals) n = kUp;
    skids_.upload(m);
    skidCorners_ = corners.size();
    return skids_;
}

void MeshCache::endFrame() {
    ++frame_;
    for (auto it = scene_.begin(); it != scene_.end();) {
        // A mesh last used in frame 10 goes when the count reaches 311.
        if (frame_ - it->second.lastUsed > 300) {
            // `GpuMesh` has no destructor, so its buffers must be released before the entry is
            // erased.
            it->second.gpu.release();
            it = scene_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dl::fe
