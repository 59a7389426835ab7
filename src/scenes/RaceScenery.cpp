/*
 * Builds the surroundings of the race as three inactive roots: a city by day, a city by night and
 * a countryside. Each root holds a ground slab and rings of shapes around one shared centre, so
 * switching the root on or off is enough to show or hide a whole look. Shapes take their place and
 * size from their index alone, which keeps the scenery the same on every build. The night city
 * also gets street lamps, placed from the centre lines of the set 0 layouts.
 */
#include "scenes/RaceScenery.h"

#include <cmath>

#include "platform/engine/Renderer.h"
#include "platform/math/SimMath.h"
#include "scenes/SceneKit.h"
#include "scenes/TrackGeometry.h"

namespace dl {

namespace {

// Every layout lies inside this circle; scenery stands outside it.
constexpr Vec2 kCentre{25.f, 60.f};
constexpr float kClearRadius = 480.f;

Material* material(Scene& s, const std::string& name, Vec4 colour, const std::string& texture) {
    Material* m = s.createMaterial(name);
    m->color = colour;
    m->texture = texture;
    return m;
}

// With no mesh name the size goes into the generated box and the scale is left alone; with one,
// the size becomes the object's scale. Callers lift plain boxes by half their height, but put
// named meshes such as hills and trees at ground level.
void box(Scene& s, const std::string& name, GameObject* parent, Vec3 at, Vec3 size, Material* m,
         const std::string& mesh = "") {
    GameObject* o = kit::object(s, name, parent);
    o->transform().setLocalPosition(at);
    auto* r = o->addComponent<Renderer>();
    if (mesh.empty()) r->meshData = boxMesh(size);
    else {
        r->mesh = mesh;
        o->transform().setLocalScale(size);
    }
    r->materials = {m};
}

// The slab is centred at -0.15 and 0.2 thick, so its top lies at -0.05, just under height zero,
// and does not share a plane with surfaces laid at zero.
void ground(Scene& s, GameObject* parent, Material* m) {
    box(s, "Ground", parent, {kCentre.x, -0.15f, kCentre.y}, {2400, 0.2f, 2400}, m);
}

// A deterministic ring of shapes: angle step, radius and size vary by index.
template <class Place>
void ring(int count, float radius, float spread, Place place) {
    // The wobble stays between 0 and 1, so a shape stands between radius and radius + spread from
    // the centre. For the first tower i = 0 gives angle 0 and wobble 0.5: r = 500 + 160 * 0.5 =
    // 580, which puts it at (605, 0, 60) with a height of 30 + 120 * 0.5 = 90.
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float wobble = sim::sin(static_cast<float>(i) * 12.9898f) * 0.5f + 0.5f;
        const float r = radius + spread * wobble;
        place(i, Vec3{kCentre.x + r * sim::cos(a), 0.f, kCentre.y + r * sim::sin(a)}, wobble);
    }
}

// Street lamps along every city layout at night, outside the barriers and
// leaning over them, wherever they stand clear of all the layouts' roads
// (the layouts cross one another; only one is raced at a time).
constexpr float kLampSpacing = 26.f;
// This is half a metre more than the clearance below, so a lamp beside its own road can pass the
// test that is made against every layout, its own included.
constexpr float kLampOffset = track::kRoadWidth * 0.5f + 2.5f;
constexpr float kLampClearance = track::kRoadWidth * 0.5f + 2.f;

void streetLamps(Scene& s, GameObject* parent) {
    Material* metal = material(s, "StreetLampMetal", {0.34f, 0.35f, 0.4f, 1}, "metal");
    std::vector<std::vector<Vec3>> lines;
    // All centre lines are gathered before any lamp is placed, because each spot is checked
    // against every one of them.
    for (const auto& layout : track::layouts(0)) lines.push_back(track::centreLine(layout, false));
    std::vector<Vec3> placed;  // the layouts share their start straight: one lamp per spot
    for (const auto& line : lines)
        for (const track::LampSpot& spot : track::lampSpots(line, kLampSpacing, kLampOffset)) {
            bool clear = true;
            for (const auto& other : lines) clear = clear && track::distanceTo(other, spot.at) >= kLampClearance;
            // Spots closer than 13 metres to a lamp already placed are dropped, so where layouts
            // share a road the first one in the list supplies the lamps.
            if (!clear || track::distanceTo(placed, spot.at) < kLampSpacing * 0.5f) continue;
            const std::size_t n = placed.size();
            placed.push_back(spot.at);
            GameObject* lamp = kit::object(s, "StreetLamp" + std::to_string(n), parent);
            lamp->transform().setLocalPosition(spot.at);
            // Turns the lamp's local +X axis towards the road: for towardRoad (0, 0, 1) the angle
            // is atan2(-1, 0), a quarter turn back, which carries +X onto +Z.
            lamp->transform().setLocalRotation(sim::angleAxis(sim::atan2(-spot.towardRoad.z, spot.towardRoad.x), kUp));
            auto* r = lamp->addComponent<Renderer>();
            r->mesh = "street_lamp";
            r->materials = {metal};
        }
}

GameObject* city(Scene& s, const std::string& name, bool night) {
    GameObject* root = kit::object(s, name, nullptr, false);
    ground(s, root, material(s, name + "Ground", night ? Vec4{0.07f, 0.08f, 0.1f, 1} : Vec4{0.42f, 0.45f, 0.4f, 1},
                             "pavement"));
    Material* towers = material(s, name + "Towers", night ? Vec4{0.12f, 0.13f, 0.2f, 1} : Vec4{0.68f, 0.72f, 0.78f, 1},
                                night ? "windows_lit" : "windows");
    ring(48, kClearRadius + 20.f, 160.f, [&](int i, Vec3 at, float w) {
        const float h = 30.f + 120.f * w;
        box(s, "Tower" + std::to_string(i), root, at + Vec3{0, h * 0.5f, 0}, {36.f + 20.f * w, h, 36.f}, towers);
    });
    if (night) {
        Material* lamp = material(s, name + "Lamps", {1.f, 0.85f, 0.5f, 1}, "emissive");
        // A spread of 0 cancels the wobble, leaving an even circle with one lamp every 10 degrees.
        ring(36, kClearRadius - 10.f, 0.f, [&](int i, Vec3 at, float) {
            box(s, "Lamp" + std::to_string(i), root, at + Vec3{0, 6, 0}, {0.6f, 12, 0.6f}, lamp);
        });
        streetLamps(s, root);
    }
    return root;
}

GameObject* countryside(Scene& s) {
    GameObject* root = kit::object(s, "GreenEnvDay", nullptr, false);
    ground(s, root, material(s, "Grass", {0.32f, 0.6f, 0.25f, 1}, "grass"));
    Material* hills = material(s, "Hills", {0.25f, 0.5f, 0.22f, 1}, "grass");
    ring(20, kClearRadius + 150.f, 200.f, [&](int i, Vec3 at, float w) {
        box(s, "Hill" + std::to_string(i), root, at, {220.f + 120.f * w, 40.f + 60.f * w, 200.f}, hills, "hill");
    });
    Material* trees = material(s, "Trees", {0.12f, 0.4f, 0.15f, 1}, "leaves");
    ring(90, kClearRadius, 90.f, [&](int i, Vec3 at, float w) {
        box(s, "Tree" + std::to_string(i), root, at, {6.f + 4.f * w, 12.f + 10.f * w, 6.f + 4.f * w}, trees, "tree");
    });
    Material* barns = material(s, "Barns", {0.65f, 0.2f, 0.15f, 1}, "wood");
    ring(6, kClearRadius + 60.f, 40.f, [&](int i, Vec3 at, float) {
        box(s, "Barn" + std::to_string(i), root, at + Vec3{0, 6, 0}, {20, 12, 30}, barns);
    });
    return root;
}

}  // namespace

RaceScenery buildRaceScenery(Scene& s) {
    // The order must match the fields of RaceScenery, since the values are assigned by position.
    return {city(s, "ModernEnvDay", false), city(s, "ModernEnvNight", true), countryside(s)};
}

}  // namespace dl
