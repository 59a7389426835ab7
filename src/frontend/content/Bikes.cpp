#include "frontend/content/Bikes.h"

#include <array>

namespace dl::fe {

namespace {

const Vec4 kBlack = own(0.06f, 0.06f, 0.07f);
const Vec4 kSteel = own(0.55f, 0.57f, 0.6f);
const Vec4 kChrome = own(0.85f, 0.87f, 0.9f);
const Vec4 kLamp = own(1.f, 0.95f, 0.75f);
const Vec4 kTail = own(0.95f, 0.08f, 0.05f);
const Vec4 kPlate = own(0.92f, 0.92f, 0.88f);

// A six-sided solid from its corners: bottom four then top four, each
// (-x,-z), (+x,-z), (+x,+z), (-x,+z). Each face's corners go in the order
// that turns it outwards on a plain box; a wedge's drops and insets bend
// the faces, and can make the solid a little concave, but never turn a face
// inside out, so that order holds for them too. A face they bend out of its
// plane is two triangles, each lit by its own normal, so the whole stays a
// closed solid facing out (and its back faces can go undrawn).
void hull(ShapeMesh& m, const std::array<Vec3, 8>& p, Vec4 c) {
    constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
    constexpr float kFlat = 0.9999f;  // cosine between the halves' normals of a face drawn as one quad
    for (const auto& f : kFaces) {
        const Vec3 a = p[f[0]], b = p[f[1]], cc = p[f[2]], d = p[f[3]];
        const Vec3 n1 = glm::cross(b - a, cc - a), n2 = glm::cross(cc - a, d - a);
        const float lengths = glm::length(n1) * glm::length(n2);
        if (lengths <= 0.f || glm::dot(n1, n2) >= kFlat * lengths) {
            m.quad(a, b, cc, d, c);
            continue;
        }
        m.triangle(a, b, cc, c, {0, 0}, {1, 0}, {1, 1});
        m.triangle(a, cc, d, c, {0, 0}, {1, 1}, {0, 1});
    }
}

// A box whose top is lowered at the front and back and drawn in from the
// ends and sides: fenders that slope, noses that taper, wedge tanks.
struct Wedge {
    float dropFront = 0.f, dropBack = 0.f;
    float insetFront = 0.f, insetBack = 0.f, insetSide = 0.f;
};
void wedge(ShapeMesh& m, Vec3 c, Vec3 s, Wedge w, Vec4 colour) {
    const Vec3 h = s * 0.5f;
    const float y0 = c.y - h.y, y1 = c.y + h.y;
    const float xt = h.x - w.insetSide;
    const float zf = c.z + h.z - w.insetFront, zb = c.z - h.z + w.insetBack;
    hull(m, {Vec3{c.x - h.x, y0, c.z - h.z}, Vec3{c.x + h.x, y0, c.z - h.z}, Vec3{c.x + h.x, y0, c.z + h.z},
             Vec3{c.x - h.x, y0, c.z + h.z}, Vec3{c.x - xt, y1 - w.dropBack, zb}, Vec3{c.x + xt, y1 - w.dropBack, zb},
             Vec3{c.x + xt, y1 - w.dropFront, zf}, Vec3{c.x - xt, y1 - w.dropFront, zf}},
         colour);
}

// What every bike has: the steering, the grips and a seat.
void controls(ShapeMesh& m, float barY, float barZ, float barWidth, Vec3 seat, Vec3 seatSize) {
    m.box({0, barY - 0.2f, barZ}, {0.08f, 0.4f, 0.08f}, kSteel);
    m.box({0, barY, barZ}, {barWidth, 0.06f, 0.06f}, kSteel);
    for (float x : {-barWidth * 0.5f, barWidth * 0.5f}) m.box({x, barY, barZ}, {0.12f, 0.09f, 0.09f}, kBlack);
    wedge(m, seat, seatSize, {0.f, 0.03f, 0.f, 0.06f, 0.04f}, kBlack);
}

// A rack of steel bars over a fender: two rails and three cross bars.
void rack(ShapeMesh& m, float y, float z, float width, float length) {
    for (float x : {-width * 0.5f, width * 0.5f}) m.box({x, y, z}, {0.04f, 0.04f, length}, kSteel);
    for (float dz : {-0.5f, 0.f, 0.5f}) m.box({0, y, z + dz * length * 0.9f}, {width, 0.035f, 0.035f}, kSteel);
}

void pipe(ShapeMesh& m, Vec3 outlet, float radius, float length, Vec4 c) {
    m.cylinder(outlet + Vec3{0, 0, length * 0.5f}, kForward, radius, length, 10, c, kBlack);
}

// Dust Runner: an upright farm quad, flat fenders with lips, racks front
// and back, a bumper, one round lamp and a small exhaust low at the back.
ShapeMesh dustRunner() {
    ShapeMesh m;
    m.box({0, 0.5f, 0}, {0.7f, 0.24f, 1.5f}, tinted(0.7f));
    for (float z : {0.72f, -0.72f}) {
        m.box({0, 0.75f, z}, {1.28f, 0.08f, 0.68f}, tinted());
        for (float x : {-0.62f, 0.62f}) m.box({x, 0.66f, z}, {0.05f, 0.18f, 0.62f}, tinted(0.85f));
    }
    m.box({0, 0.86f, 0.26f}, {0.54f, 0.3f, 0.52f}, tinted(0.95f));
    m.box({0, 0.66f, 1.04f}, {0.74f, 0.26f, 0.14f}, tinted(0.8f));
    rack(m, 0.86f, 0.72f, 1.0f, 0.55f);
    rack(m, 0.88f, -0.74f, 1.05f, 0.6f);
    m.box({0, 0.42f, 1.16f}, {0.9f, 0.07f, 0.07f}, kSteel);  // bumper
    for (float x : {-0.3f, 0.3f}) m.box({x, 0.5f, 1.12f}, {0.05f, 0.2f, 0.05f}, kSteel);
    m.cylinder({0, 0.7f, 1.12f}, kForward, 0.09f, 0.04f, 12, kLamp, kLamp);
    m.box({0, 0.8f, -1.07f}, {0.3f, 0.06f, 0.04f}, kTail);
    pipe(m, {0.3f, 0.48f, -1.1f}, 0.05f, 0.4f, kSteel);
    controls(m, 1.2f, 0.5f, 0.95f, {0, 1.0f, -0.28f}, {0.46f, 0.16f, 0.72f});
    return m;
}

// Sand Viper: a trail quad, sloping fenders, a tapered nose with two lamps
// and a number plate, the exhaust along the right side.
ShapeMesh sandViper() {
    ShapeMesh m;
    m.box({0, 0.5f, 0}, {0.64f, 0.22f, 1.5f}, tinted(0.7f));
    wedge(m, {0, 0.76f, 0.74f}, {1.26f, 0.12f, 0.7f}, {0.06f, 0.f, 0.12f, 0.f, 0.06f}, tinted());
    wedge(m, {0, 0.78f, -0.72f}, {1.3f, 0.12f, 0.7f}, {0.f, 0.05f, 0.f, 0.14f, 0.06f}, tinted());
    wedge(m, {0, 0.66f, 1.02f}, {0.7f, 0.26f, 0.24f}, {0.1f, 0.f, 0.12f, 0.f, 0.08f}, tinted(0.85f));
    wedge(m, {0, 0.88f, 0.24f}, {0.5f, 0.3f, 0.6f}, {0.1f, 0.f, 0.18f, 0.f, 0.06f}, tinted(0.95f));
    m.box({0, 0.62f, 1.15f}, {0.3f, 0.18f, 0.02f}, kPlate);
    for (float x : {-0.24f, 0.24f}) m.box({x, 0.7f, 1.13f}, {0.14f, 0.08f, 0.04f}, kLamp);
    m.box({0, 0.4f, 1.12f}, {0.8f, 0.08f, 0.08f}, kBlack);  // bumper
    m.box({0, 0.8f, -1.08f}, {0.44f, 0.05f, 0.04f}, kTail);
    m.box({0.42f, 0.62f, -0.3f}, {0.07f, 0.07f, 0.9f}, kSteel);
    pipe(m, {0.42f, 0.64f, -1.12f}, 0.06f, 0.42f, kChrome);
    controls(m, 1.16f, 0.5f, 0.95f, {0, 0.98f, -0.3f}, {0.44f, 0.15f, 0.78f});
    return m;
}

// Ridge Hawk: a sport quad, lower, wedge fenders with side panels, a
// scooped tank, two slit lamps and a raised exhaust under the seat.
ShapeMesh ridgeHawk() {
    ShapeMesh m;
    m.box({0, 0.48f, 0}, {0.66f, 0.2f, 1.55f}, tinted(0.65f));
    wedge(m, {0, 0.78f, 0.72f}, {1.32f, 0.14f, 0.74f}, {0.1f, 0.f, 0.2f, 0.f, 0.1f}, tinted());
    wedge(m, {0, 0.8f, -0.74f}, {1.34f, 0.14f, 0.72f}, {0.f, 0.08f, 0.f, 0.2f, 0.1f}, tinted());
    for (float x : {-0.36f, 0.36f}) wedge(m, {x, 0.62f, 0.f}, {0.06f, 0.24f, 0.8f}, {0.f, 0.f, 0.2f, 0.2f, 0.f}, tinted(0.8f));
    wedge(m, {0, 0.68f, 1.06f}, {0.64f, 0.24f, 0.3f}, {0.14f, 0.f, 0.18f, 0.f, 0.1f}, tinted(0.9f));
    wedge(m, {0, 0.86f, 0.26f}, {0.52f, 0.28f, 0.62f}, {0.14f, 0.f, 0.24f, 0.f, 0.08f}, tinted());
    m.box({0, 0.98f, 0.2f}, {0.2f, 0.05f, 0.22f}, kBlack);  // scoop
    for (float x : {-0.2f, 0.2f}) m.box({x, 0.68f, 1.2f}, {0.2f, 0.05f, 0.04f}, kLamp);
    m.box({0, 0.82f, -1.1f}, {0.5f, 0.05f, 0.04f}, kTail);
    m.box({0, 1.02f, -1.02f}, {0.6f, 0.05f, 0.05f}, kSteel);  // grab bar
    m.box({0.3f, 0.78f, -0.7f}, {0.08f, 0.08f, 0.5f}, kSteel);
    pipe(m, {0.3f, 0.84f, -1.14f}, 0.065f, 0.4f, kChrome);
    controls(m, 1.12f, 0.46f, 0.9f, {0, 0.96f, -0.32f}, {0.42f, 0.14f, 0.8f});
    return m;
}

// Storm Rider: a racing quad, long and low, fenders that wrap down the
// sides, nerf bars, twin exhausts and a small spoiler.
ShapeMesh stormRider() {
    ShapeMesh m;
    m.box({0, 0.46f, 0}, {0.66f, 0.18f, 1.6f}, tinted(0.6f));
    wedge(m, {0, 0.76f, 0.74f}, {1.38f, 0.16f, 0.8f}, {0.12f, 0.f, 0.26f, 0.f, 0.14f}, tinted());
    wedge(m, {0, 0.78f, -0.74f}, {1.4f, 0.16f, 0.76f}, {0.f, 0.06f, 0.f, 0.22f, 0.14f}, tinted());
    for (float x : {-0.66f, 0.66f})
        for (float z : {0.74f, -0.74f}) wedge(m, {x, 0.64f, z}, {0.06f, 0.16f, 0.6f}, {0.f, 0.f, 0.15f, 0.15f, 0.f}, tinted(0.75f));
    wedge(m, {0, 0.64f, 1.1f}, {0.62f, 0.22f, 0.34f}, {0.14f, 0.f, 0.24f, 0.f, 0.12f}, tinted(0.9f));
    wedge(m, {0, 0.82f, 0.26f}, {0.5f, 0.26f, 0.7f}, {0.14f, 0.f, 0.3f, 0.f, 0.08f}, tinted());
    for (float x : {-0.22f, 0.22f}) m.box({x, 0.64f, 1.26f}, {0.18f, 0.06f, 0.04f}, kLamp);
    for (float x : {-0.6f, 0.6f}) m.box({x, 0.42f, 0.f}, {0.05f, 0.05f, 0.86f}, kSteel);  // nerf bars
    for (float x : {-0.3f, 0.3f}) m.box({x, 1.04f, -1.0f}, {0.04f, 0.22f, 0.04f}, kBlack);
    wedge(m, {0, 1.16f, -1.0f}, {1.0f, 0.05f, 0.26f}, {0.f, 0.f, 0.08f, 0.f, 0.f}, tinted(0.9f));  // spoiler
    m.box({0, 0.78f, -1.13f}, {0.56f, 0.05f, 0.04f}, kTail);
    for (float x : {-0.24f, 0.24f}) pipe(m, {x, 0.62f, -1.16f}, 0.06f, 0.46f, kChrome);
    controls(m, 1.08f, 0.44f, 0.88f, {0, 0.92f, -0.34f}, {0.42f, 0.13f, 0.84f});
    return m;
}

// Dune King: the fastest, widest and lowest, a pointed splitter nose with
// a lamp strip, two big chrome exhausts and a tall rear wing.
ShapeMesh duneKing() {
    ShapeMesh m;
    m.box({0, 0.44f, 0}, {0.7f, 0.16f, 1.66f}, tinted(0.55f));
    wedge(m, {0, 0.76f, 0.74f}, {1.46f, 0.16f, 0.84f}, {0.13f, 0.f, 0.3f, 0.f, 0.18f}, tinted());
    wedge(m, {0, 0.78f, -0.74f}, {1.48f, 0.16f, 0.8f}, {0.f, 0.05f, 0.f, 0.24f, 0.18f}, tinted());
    for (float x : {-0.7f, 0.7f}) wedge(m, {x, 0.6f, 0.f}, {0.06f, 0.26f, 2.1f}, {0.f, 0.f, 0.3f, 0.3f, 0.f}, tinted(0.7f));
    wedge(m, {0, 0.6f, 1.14f}, {0.7f, 0.2f, 0.44f}, {0.14f, 0.f, 0.34f, 0.f, 0.16f}, tinted(0.9f));
    m.box({0, 0.46f, 1.3f}, {1.0f, 0.04f, 0.2f}, kBlack);  // splitter
    wedge(m, {0, 0.8f, 0.24f}, {0.54f, 0.26f, 0.76f}, {0.16f, 0.f, 0.34f, 0.f, 0.08f}, tinted());
    m.box({0, 0.66f, 1.3f}, {0.62f, 0.05f, 0.04f}, kLamp);
    for (float x : {-0.34f, 0.34f}) {
        m.box({x, 1.1f, -1.0f}, {0.05f, 0.44f, 0.08f}, kBlack);  // wing struts
        m.box({x * 1.95f, 1.34f, -1.0f}, {0.03f, 0.2f, 0.4f}, tinted(0.8f));  // end plates
    }
    wedge(m, {0, 1.34f, -1.0f}, {1.3f, 0.06f, 0.36f}, {0.f, 0.03f, 0.f, 0.f, 0.f}, tinted(0.95f));
    m.box({0, 0.78f, -1.16f}, {0.7f, 0.05f, 0.04f}, kTail);
    for (float x : {-0.26f, 0.26f}) pipe(m, {x, 0.74f, -1.2f}, 0.085f, 0.5f, kChrome);
    controls(m, 1.04f, 0.42f, 0.86f, {0, 0.9f, -0.36f}, {0.42f, 0.12f, 0.86f});
    return m;
}

}  // namespace

int bikeIndexOf(const std::string& mesh) {
    static const std::string kBase = "quad_bike";
    if (mesh.compare(0, kBase.size(), kBase) != 0) return -1;
    if (mesh.size() == kBase.size()) return 0;
    if (mesh.size() != kBase.size() + 2 || mesh[kBase.size()] != '_') return -1;
    const int n = mesh.back() - '1';
    return n >= 0 && n < 5 ? n : -1;
}

const BikeLook& bikeLook(int index) {
    static const BikeLook kLooks[5] = {
        {0.92f, 0.85f, {{0, 0.7f, 1.15f}}, {{0, 0.8f, -1.1f}}, {{0.3f, 0.48f, -1.1f}}},
        {0.97f, 0.95f, {{-0.24f, 0.7f, 1.16f}, {0.24f, 0.7f, 1.16f}}, {{0, 0.8f, -1.1f}}, {{0.42f, 0.64f, -1.12f}}},
        {1.02f, 1.05f, {{-0.2f, 0.68f, 1.23f}, {0.2f, 0.68f, 1.23f}}, {{0, 0.82f, -1.13f}}, {{0.3f, 0.84f, -1.14f}}},
        {1.06f, 1.15f, {{-0.22f, 0.64f, 1.29f}, {0.22f, 0.64f, 1.29f}}, {{0, 0.78f, -1.16f}},
         {{-0.24f, 0.62f, -1.16f}, {0.24f, 0.62f, -1.16f}}},
        {1.1f, 1.3f, {{-0.2f, 0.66f, 1.33f}, {0.2f, 0.66f, 1.33f}}, {{0, 0.78f, -1.19f}},
         {{-0.26f, 0.74f, -1.2f}, {0.26f, 0.74f, -1.2f}}},
    };
    return kLooks[index < 0 || index > 4 ? 0 : index];
}

ShapeMesh bikeBody(int index) {
    switch (index) {
        case 1: return sandViper();
        case 2: return ridgeHawk();
        case 3: return stormRider();
        case 4: return duneKing();
        default: return dustRunner();
    }
}

}  // namespace dl::fe
