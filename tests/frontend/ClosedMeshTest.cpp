// Which meshes the world may draw with their back faces culled: only those
// whose triangles shut in a solid and face out. Culling any other mesh
// would leave holes where its far side shows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "frontend/world/GpuMesh.h"

namespace dl::fe {
namespace {

ShapeMesh box() {
    ShapeMesh m;
    m.box({0, 0, 0}, {2, 1, 3}, tinted());
    return m;
}

struct Case {
    std::string name;
    std::function<ShapeMesh()> make;
    bool closed;
};

TEST(ClosedMeshTest, OnlyOutwardFacingSolidsCountAsClosed) {
    const Case cases[] = {
        {"a box", box, true},
        {"two boxes apart",
         [] {
             ShapeMesh m = box();
             m.box({5, 0, 0}, {1, 1, 1}, tinted());
             return m;
         },
         true},
        {"the named unit box", [] { return namedShape("box"); }, true},
        {"one face on its own",
         [] {
             ShapeMesh m;
             m.quad({0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, tinted());
             return m;
         },
         false},
        {"a box without its top",
         [] {
             ShapeMesh m = box();
             m.indices.erase(m.indices.begin(), m.indices.begin() + 6);
             return m;
         },
         false},
        {"a box with one triangle turned round",
         [] {
             ShapeMesh m = box();
             std::swap(m.indices[1], m.indices[2]);
             return m;
         },
         false},
        {"a box whose normals point in",
         [] {
             ShapeMesh m = box();
             for (Vec3& n : m.normals) n = -n;
             return m;
         },
         false},
        {"an index past the last vertex",
         [] {
             ShapeMesh m = box();
             m.indices.back() = static_cast<std::uint32_t>(m.positions.size());
             return m;
         },
         false},
        {"no triangles", [] { return ShapeMesh{}; }, false},
        // Solids made of cylinders and bent boxes: their caps, seams and
        // folded faces must close up too, or they are drawn twice over.
        {"a cylinder along z",
         [] {
             ShapeMesh m;
             m.cylinder({0, 1, 0}, {0, 0, 1}, 0.5f, 2.f, 10, tinted(), tinted());
             return m;
         },
         true},
        {"the wheel", [] { return namedShape("wheel"); }, true},
        {"the coin", [] { return namedShape("coin"); }, true},
        {"the first bike", [] { return namedShape("quad_bike_1"); }, true},
        {"the second bike", [] { return namedShape("quad_bike_2"); }, true},
        {"the third bike", [] { return namedShape("quad_bike_3"); }, true},
        {"the fourth bike", [] { return namedShape("quad_bike_4"); }, true},
        {"the fifth bike", [] { return namedShape("quad_bike_5"); }, true},
    };
    for (const Case& c : cases) EXPECT_EQ(enclosesSolid(c.make()), c.closed) << c.name;
}

}  // namespace
}  // namespace dl::fe
