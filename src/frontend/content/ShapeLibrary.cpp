// The named meshes. Sizes are in metres for the objects that are not
// scaled (bikes, coins, arrows, the finish banner) and unit-sized for those
// scenes scale (trees, hills, boxes).

#include "frontend/content/Bikes.h"
#include "frontend/content/MeshPrimitives.h"

namespace dl::fe {

namespace {

const Vec4 kSteel = own(0.55f, 0.57f, 0.6f);

ShapeMesh wheel() {
    ShapeMesh m;  // radius 1, axle along x: scaled by the wheel's radius
    m.cylinder({0, 0, 0}, kRight, 1.f, 0.85f, 14, own(0.1f, 0.1f, 0.11f), own(0.12f, 0.12f, 0.13f));
    m.cylinder({0, 0, 0}, kRight, 0.55f, 0.9f, 8, kSteel, own(0.7f, 0.72f, 0.75f));
    return m;
}

ShapeMesh coin() {
    ShapeMesh m;
    m.cylinder({0, 0, 0}, kForward, 0.6f, 0.12f, 20, tinted(0.8f), tinted());
    return m;
}

ShapeMesh arrow() {
    ShapeMesh m;  // a chevron board pointing along +z, standing on its post
    const float t = 0.15f;
    auto slab = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        const Vec3 dx{t, 0, 0};
        m.quad(a + dx, b + dx, c + dx, d + dx, tinted());
        m.quad(d - dx, c - dx, b - dx, a - dx, tinted());
        const Vec3 p[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) m.quad(p[i] - dx, p[(i + 1) % 4] - dx, p[(i + 1) % 4] + dx, p[i] + dx, tinted(0.7f));
    };
    slab({0, 0, -1.2f}, {0, 0, 0.3f}, {0, 0.35f, 0.3f}, {0, 0.35f, -1.2f});        // shaft
    slab({0, -0.6f, 0.2f}, {0, 0.175f, 1.2f}, {0, 0.175f, 1.2f}, {0, 0.95f, 0.2f});  // head
    m.box({0, -1.5f, -0.4f}, {0.12f, 2.f, 0.12f}, kSteel);
    return m;
}

ShapeMesh finishBanner() {
    ShapeMesh m;  // 18 m across the road, 1.6 m tall, on two posts down to the ground
    const Vec4 white = own(1, 1, 1);
    for (float z : {-0.06f, 0.06f})
        m.quad({-9, -0.8f, z}, {9, -0.8f, z}, {9, 0.8f, z}, {-9, 0.8f, z}, white, {0, 0}, {3, 1});
    for (float x : {-9.2f, 9.2f}) {
        ShapeMesh post;
        post.box({x, -2.f, 0}, {0.35f, 6.f, 0.35f}, own(0.8f, 0.8f, 0.82f));
        for (auto& uv : post.uvs) uv = {0.02f, 0.02f};  // a white square of the chequer
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), post.positions.begin(), post.positions.end());
        m.normals.insert(m.normals.end(), post.normals.begin(), post.normals.end());
        m.uvs.insert(m.uvs.end(), post.uvs.begin(), post.uvs.end());
        m.colors.insert(m.colors.end(), post.colors.begin(), post.colors.end());
        for (auto i : post.indices) m.indices.push_back(base + i);
    }
    return m;
}

ShapeMesh tree() {
    ShapeMesh m;  // unit height, scaled by the scene
    m.cone({0, 0, 0}, 0.07f, 0.05f, 0.3f, 8, own(0.35f, 0.22f, 0.12f));
    m.cone({0, 0.22f, 0}, 0.5f, 0.05f, 0.5f, 10, tinted());
    m.cone({0, 0.5f, 0}, 0.36f, 0.f, 0.5f, 10, tinted(0.9f));
    m.worldUv = true;
    return m;
}

ShapeMesh hill() {
    ShapeMesh m;
    m.dome(0.5f, 1.f, 6, 18, tinted());
    m.worldUv = true;
    return m;
}

ShapeMesh flame() {
    ShapeMesh m;  // a cone 1 m long along +y from its root, drawn glowing and turned to trail the exhaust
    m.cone({0, 0, 0}, 0.15f, 0.f, 1.f, 10, own(1.f, 0.5f, 0.08f));
    m.cone({0, 0, 0}, 0.08f, 0.f, 0.6f, 8, own(1.f, 0.92f, 0.6f));
    return m;
}

ShapeMesh streetLamp() {
    ShapeMesh m;  // a post with an arm reaching over +x; the lamp hangs at (1.8, 7.7, 0)
    m.box({0, 4.f, 0}, {0.2f, 8.f, 0.2f}, tinted());
    m.box({0, 0.4f, 0}, {0.36f, 0.8f, 0.36f}, tinted(0.8f));
    m.box({0.95f, 7.95f, 0}, {1.9f, 0.1f, 0.1f}, tinted());
    m.box({1.8f, 7.82f, 0}, {0.8f, 0.16f, 0.34f}, tinted(0.7f));
    return m;
}

ShapeMesh stand() {
    ShapeMesh m;  // a round plinth of unit width and height, standing on y = 0, with a lighter rim
    m.cone({0, 0, 0}, 0.5f, 0.47f, 1.f, 32, tinted(0.8f));
    m.cone({0, 1.f, 0}, 0.47f, 0.f, 0.f, 32, tinted());
    m.cone({0, 1.f, 0}, 0.475f, 0.45f, 0.15f, 32, own(0.8f, 0.82f, 0.86f));
    return m;
}

ShapeMesh flat() {
    ShapeMesh m;  // a unit square on the ground, for shadows
    m.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, tinted());
    return m;
}

}  // namespace

ShapeMesh namedShape(const std::string& name) {
    if (const int bike = bikeIndexOf(name); bike >= 0) return bikeBody(bike);
    if (name == "wheel") return wheel();
    if (name == "coin") return coin();
    if (name == "arrow") return arrow();
    if (name == "finish_banner") return finishBanner();
    if (name == "tree") return tree();
    if (name == "hill") return hill();
    if (name == "flame") return flame();
    if (name == "flat") return flat();
    if (name == "street_lamp") return streetLamp();
    if (name == "stand") return stand();
    ShapeMesh box;
    box.box({0, 0, 0}, {1, 1, 1}, tinted());
    box.worldUv = true;
    return box;
}

}  // namespace dl::fe
