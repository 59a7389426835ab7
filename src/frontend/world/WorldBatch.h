#pragma once
// Small meshes that are drawn the same way, gathered into one mesh in world
// space and drawn with one call. A software rasteriser spends tens of
// microseconds on a draw call whatever it covers, and a bike's wheel or a
// distant tower is only a few dozen triangles: twenty wheels cost more as
// twenty calls than as one.

#include "frontend/gl/GlDrop.h"
#include "frontend/world/GpuMesh.h"

namespace dl::fe {

class WorldBatch {
public:
    void clear();
    // The shape's vertices placed by `model`; a mirroring placement keeps
    // its faces facing out.
    void add(const ShapeMesh& shape, const glm::mat4& model);
    bool empty() const { return merged_.indices.empty(); }
    // What was added since the last clear, as one mesh placed by the
    // identity; `closed` when every piece was.
    const GpuMesh& upload(bool closed, bool worldUv);
    void release(GlDrop how) { gpu_.release(how); }

private:
    ShapeMesh merged_;
    GpuMesh gpu_;
};

}  // namespace dl::fe
