#pragma once
// Meshes on the graphics card: the named shapes (made once), the scenes'
// own geometry (uploaded once per mesh and version, dropped when no longer
// drawn) and the skid marks (uploaded again when they change).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "frontend/content/MeshPrimitives.h"
#include "platform/engine/Mesh.h"

namespace dl::fe {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool worldUv = false;
    // Its triangles shut in a solid and face out, so those facing away
    // from the eye are hidden behind the rest and need not be drawn
    // (worked out for the named shapes and the scenes' meshes).
    bool closed = false;
    Vec3 lo{0.f}, hi{0.f};  // the box around its vertices, for culling and sorting
    // The vertices it was made from, where its cache keeps them (for
    // gathering small meshes into one draw).
    const ShapeMesh* shape = nullptr;
    void upload(const ShapeMesh& m);
    void release(GlDrop how = GlDrop::Delete);
    void draw() const;
};

// Whether every edge of the mesh's triangles is met once each way by
// another triangle (so they enclose a solid), and every triangle winds
// about its vertices' normal (so it faces out).
bool enclosesSolid(const ShapeMesh& m);

class MeshCache {
public:
    ~MeshCache();
    const GpuMesh& named(const std::string& name);
    const GpuMesh& of(const MeshPtr& mesh);
    // Quads of four corners each, dark and flat: the skid marks.
    const GpuMesh& skidMarks(const std::vector<Vec3>& corners, bool changed);
    // Forgets scene meshes not drawn for a while (the scene that made them is gone).
    void endFrame();
    // Lets go of every mesh; each is made again when next drawn. Returns how many there were.
    std::size_t drop(GlDrop how);

private:
    struct Held {
        MeshPtr mesh;  // kept so the pointer stays unique while cached
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        ShapeMesh shape;
        GpuMesh gpu;
    };
    struct Named {
        ShapeMesh shape;
        GpuMesh gpu;
    };
    std::unordered_map<std::string, Named> named_;
    std::unordered_map<const Mesh*, Held> scene_;
    GpuMesh skids_;
    std::size_t skidCorners_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace dl::fe
