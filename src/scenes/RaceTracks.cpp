/*
 * Builds the tracks of one set in one direction: a direction object with arrows, and four separate
 * track roots, all inactive at first. Each track starts from a centre line, from which the road,
 * walls, waypoints, checkpoint and coins are derived. Running backward means asking for the centre
 * line in the other direction and mirroring the grid, gantry and arrows along Z, so both must
 * agree on which way the start straight runs. The vehicles have to exist beforehand, because the
 * spawn points keep pointers to them.
 */
#include "scenes/RaceTracks.h"

#include <string>

#include "platform/engine/Renderer.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/WaypointContainer.h"
#include "race/Animationtexture.h"
#include "race/Checkpoint_Ostrel.h"
#include "race/CloseObts.h"
#include "race/RotateSceneObject.h"
#include "race/SpawnAI.h"
#include "race/SpawnTruck.h"
#include "scenes/SceneKit.h"
#include "scenes/TrackGeometry.h"

namespace dl {

namespace {

// Must stay a multiple of the 4 metre step used in buildRacingLine, or the whole-number division
// there shortens the real spacing.
constexpr float kWaypointSpacing = 20.f;
constexpr float kWallBeyondRoad = 1.5f;  // metres from the road's edge to the walls
constexpr float kVergeBeyondWall = 1.f;  // metres of ground outside the walls
// The barriers are smooth: a bike scraping one slides along it (Bullet
// multiplies the two frictions of a contact).
constexpr float kWallFriction = 0.05f;
// Grid slots behind one another from the finish line: opponents 1 to 4, then the player.
constexpr float kGridRows[5] = {34.f, 28.f, 22.f, 16.f, 10.f};
// Sideways places for the same five slots: opponents alternate between the two sides and the
// player starts in the middle.
constexpr float kGridSide[5] = {-3.f, 3.f, -3.f, 3.f, 0.f};

Material* material(Scene& s, const std::string& name, Vec4 color, const std::string& texture) {
    Material* m = s.createMaterial(name);
    m->color = color;
    m->texture = texture;
    return m;
}

// When collide is set, the collision shape is taken from the very mesh that is drawn, so the two
// cannot differ. The mesh must not be null in that case.
GameObject* meshObject(Scene& s, const std::string& name, GameObject* parent, MeshPtr mesh, Material* mat,
                       int layer, bool collide) {
    GameObject* o = kit::object(s, name, parent);
    o->setLayer(layer);
    auto* r = o->addComponent<Renderer>();
    r->meshData = mesh;
    r->materials = {mat};
    if (collide) {
        auto* c = o->addComponent<Collider>();
        c->shape = ShapeKind::Mesh;
        c->vertices = mesh->positions;
        c->indices = mesh->indices;
    }
    return o;
}

GameObject* triggerBox(Scene& s, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size, Quat rot) {
    GameObject* o = kit::object(s, name, parent);
    o->setLayer(layers::Trigger);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalRotation(rot);
    auto* c = o->addComponent<Collider>();
    c->size = size;
    c->isTrigger = true;
    return o;
}

// Turns local +Z towards dir. The direction must not be zero, which cannot be normalised, nor
// vertical, which leaves no sideways axis against kUp.
Quat facing(Vec3 dir) { return glm::quatLookAtLH(glm::normalize(dir), kUp); }

// lookOf fills these by position, so a change of order here must be made in both of its lists too.
// The prop and screen entries serve different objects in each set, for example a billboard in one
// and a river in the other.
struct SetLook {
    Material* road;
    Material* kerb;
    Material* wall;
    Material* coin;
    Material* prop;
    Material* screen;
};

// The tag is the track's name, which gives each track materials with names of its own. Any set
// other than 0 gets the green look.
SetLook lookOf(Scene& s, int set, const std::string& tag) {
    if (set == 0)
        return {material(s, "Asphalt" + tag, {0.22f, 0.23f, 0.25f, 1}, "asphalt"),
                material(s, "Kerb" + tag, {0.85f, 0.1f, 0.1f, 1}, "kerb"),
                material(s, "Barrier" + tag, {0.75f, 0.76f, 0.78f, 1}, "concrete"),
                material(s, "Coin" + tag, {1.f, 0.8f, 0.15f, 1}, "coin"),
                material(s, "Gantry" + tag, {0.2f, 0.2f, 0.25f, 1}, "metal"),
                material(s, "Screen" + tag, {0.2f, 0.6f, 1.f, 1}, "billboard")};
    return {material(s, "Dirt" + tag, {0.55f, 0.42f, 0.28f, 1}, "dirt"),
            material(s, "Verge" + tag, {0.9f, 0.9f, 0.85f, 1}, "kerb"),
            material(s, "Fence" + tag, {0.45f, 0.3f, 0.16f, 1}, "wood"),
            material(s, "Coin" + tag, {1.f, 0.8f, 0.15f, 1}, "coin"),
            material(s, "Windmill" + tag, {0.9f, 0.88f, 0.8f, 1}, "wood"),
            material(s, "River" + tag, {0.2f, 0.45f, 0.7f, 1}, "water")};
}

// Takes every fifth point of the centre line (20 / 4 = 5), counting its points as 4 metres apart.
// If the number of points is not a multiple of five, the last gap is shorter: with 203 points the
// last waypoint is point 200, three points before the end. The order in the container matters,
// because spawn points refer to waypoints by number.
void buildRacingLine(Scene& s, GameObject* track, const std::vector<Vec3>& line) {
    GameObject* holder = kit::object(s, "Waypoints", track);
    auto* container = holder->addComponent<WaypointContainer>();
    const auto every = static_cast<std::size_t>(kWaypointSpacing / 4.f);
    for (std::size_t i = 0; i < line.size(); i += every) {
        GameObject* w = kit::object(s, "Waypoint" + std::to_string(container->waypoints.size()), holder);
        w->transform().setLocalPosition(line[i]);
        container->waypoints.push_back(w);
    }
}

// The front row decides the first waypoint for all opponents: 34 / 20 cuts to 1, plus 1 gives
// waypoint 2, about 40 metres along and ahead of everyone. This holds only while the first entry
// of kGridRows is the largest.
void buildGrid(Scene& s, GameObject* track, bool backward, const RaceVehicles& v) {
    const float dir = backward ? -1.f : 1.f;
    const Quat heading = facing({0, 0, dir});
    // The first waypoint ahead of every grid slot.
    const int firstWaypoint = static_cast<int>(kGridRows[0] / kWaypointSpacing) + 1;
    for (int slot = 0; slot < 5; ++slot) {
        // Both coordinates change sign when running backward, which turns the whole grid by half a
        // circle: slot 0 moves from (-3, 0.6, 34) to (3, 0.6, -34), and the drivers keep the same
        // side as they see it.
        const Vec3 at{kGridSide[slot] * dir, 0.6f, kGridRows[slot] * dir};
        if (slot < 4) {
            GameObject* o = kit::object(s, "SpawnAI" + std::to_string(slot + 1), track);
            o->transform().setLocalPosition(at);
            o->transform().setLocalRotation(heading);
            auto* spawn = o->addComponent<SpawnAI>();
            spawn->Vehicle = v.opponents[static_cast<std::size_t>(slot)];
            spawn->CurrentWayPointNumber = firstWaypoint;
        } else {
            // The last slot is the player's. It receives all the player bikes, not just the chosen
            // one.
            GameObject* o = kit::object(s, "SpawnTruck", track);
            o->transform().setLocalPosition(at);
            o->transform().setLocalRotation(heading);
            o->addComponent<SpawnTruck>()->Truck = v.playerBikes;
        }
    }
}

// The line must not be empty, since it is indexed at its midpoint and its size is used as a
// divisor.
void buildCheckpointAndCoins(Scene& s, GameObject* track, const std::vector<Vec3>& line, const SetLook& look,
                             Text* label) {
    const std::size_t half = line.size() / 2;
    GameObject* cp = triggerBox(s, "Checkpoint", track, line[half] + Vec3{0, 2, 0},
                                {track::kRoadWidth + 2.f, 4.f, 2.f}, facing(track::tangentAt(line, half)));
    cp->addComponent<Checkpoint_Ostrel>()->CarPosition = label;

    // Rows of coins at a quarter, half and three quarters of the lap, weaving across the road.
    for (std::size_t at : {line.size() / 4, half + 12, line.size() * 3 / 4}) {
        // Coins in a row are three points apart and shift by -4, 0, 4, -4 and 0 metres across the
        // road. On a line of 200 points the rows start at points 50, 112 and 150; the middle one
        // begins 12 points late to keep clear of the checkpoint at 100. The remainder wraps an
        // index that runs past the end of the lap.
        for (int k = 0; k < 5; ++k) {
            const std::size_t i = (at + static_cast<std::size_t>(k) * 3) % line.size();
            const Vec3 t = track::tangentAt(line, i);
            // The tangent turned by a quarter in the ground plane: heading +Z gives +X.
            const Vec3 across = glm::normalize(Vec3{t.z, 0, -t.x});
            const float offset = (static_cast<float>(k % 3) - 1.f) * 4.f;
            GameObject* coin = triggerBox(s, "Coin", track, line[i] + across * offset + Vec3{0, 1.f, 0},
                                          {1.6f, 1.6f, 1.6f}, identityRotation());
            coin->setTag("coin");
            auto* r = coin->addComponent<Renderer>();
            r->mesh = "coin";
            r->materials = {look.coin};
            coin->addComponent<RotateSceneObject>()->rot_speed_y = 180.f;
        }
    }
}

void buildProps(Scene& s, GameObject* track, int set, bool backward, const SetLook& look) {
    const float dir = backward ? -1.f : 1.f;
    // The start gantry with its lights is cleared away once the race is under way.
    GameObject* gantry = kit::object(s, "StartGantry", track);
    // Six metres beyond the front grid row at 34, on whichever side of the finish the grid stands.
    // The screen and the spinner below ignore the direction and keep fixed places.
    gantry->transform().setLocalPosition({0, 6, 40.f * dir});
    auto* gr = gantry->addComponent<Renderer>();
    gr->meshData = boxMesh({track::kRoadWidth + 4.f, 1.f, 1.f});
    gr->materials = {look.prop};
    gantry->addComponent<CloseObts>();

    // A scrolling screen (modern) or a flowing river (green) beside the start straight.
    GameObject* screen = kit::object(s, set == 0 ? "Billboard" : "River", track);
    screen->transform().setLocalPosition(set == 0 ? Vec3{-22, 5, 60} : Vec3{-40, 0.05f, 0});
    auto* sr = screen->addComponent<Renderer>();
    sr->meshData = set == 0 ? boxMesh({1, 6, 16}) : boxMesh({14, 0.1f, 400});
    // The screen gets a material of its own, filled from the shared look, so a change made to it
    // leaves look.screen as it was.
    sr->materials = {s.createMaterial(look.screen->name + "Instance")};
    *sr->materials[0] = *look.screen;
    auto* scroll = screen->addComponent<Animationtexture>();
    // Only the river sets a speed; the billboard keeps the component's default.
    if (set == 1) scroll->Animationspeed = {0.f, -0.2f};

    // A turning fan (modern) or windmill sails (green) beside the grid.
    GameObject* spinner = kit::object(s, set == 0 ? "Fan" : "WindmillSails", track);
    spinner->transform().setLocalPosition({24, 8, 20});
    auto* spr = spinner->addComponent<Renderer>();
    spr->meshData = boxMesh({0.6f, 10, 1.2f});
    spr->materials = {look.prop};
    auto* rot = spinner->addComponent<RotateSceneObject>();
    rot->local = true;
    rot->rot_speed_x = 1.5f;
}

// The variant picks one of the set's layouts and must be a valid index there. Both directions use
// the same layout and differ only in the line drawn from it.
GameObject* buildTrack(Scene& s, const std::string& name, int set, int variant, bool backward,
                       const RaceVehicles& vehicles, Text* label) {
    const SetLook look = lookOf(s, set, name);
    GameObject* track = kit::object(s, name, nullptr, false);
    const auto& layout = track::layouts(set)[static_cast<std::size_t>(variant)];
    const auto line = track::centreLine(layout, backward);

    buildTrackGround(s, track, line, look.road, look.kerb, look.wall);

    buildRacingLine(s, track, line);
    buildGrid(s, track, backward, vehicles);
    buildCheckpointAndCoins(s, track, line, look, label);
    buildProps(s, track, set, backward, look);
    return track;
}

}  // namespace

// Road and walls are solid, while the kerbs are only drawn. The verge is the reverse, a collider
// with no renderer, reaching from the road's edge to 1 metre past the walls, 2.5 metres on each
// side.
void buildTrackGround(Scene& s, GameObject* track, const std::vector<Vec3>& line, Material* road, Material* kerb,
                      Material* wall) {
    meshObject(s, "Road", track, track::roadMesh(line, track::kRoadWidth), road, layers::Road, true);
    meshObject(s, "Kerbs", track, track::kerbMesh(line, track::kRoadWidth), kerb, layers::Road, false);
    const float wallAt = track::kRoadWidth * 0.5f + kWallBeyondRoad;
    // The sign of the offset picks the side of the centre line, negative being the left wall.
    for (const float side : {-wallAt, wallAt}) {
        GameObject* o = meshObject(s, side < 0.f ? "WallLeft" : "WallRight", track,
                                   track::wallMesh(line, side, track::kWallHeight), wall, layers::Wall, true);
        o->getComponent<Collider>()->friction = kWallFriction;
    }
    // Ground under the kerbs and out past the walls, flush with the road: a
    // wheel over the road's edge stands on it rather than dropping into a gap.
    GameObject* verge = kit::object(s, "Verge", track);
    verge->setLayer(layers::Verge);
    auto* ground = verge->addComponent<Collider>();
    ground->shape = ShapeKind::Mesh;
    const MeshPtr mesh = track::vergeMesh(line, track::kRoadWidth * 0.5f, wallAt + kVergeBeyondWall);
    ground->vertices = mesh->positions;
    ground->indices = mesh->indices;
}

// The tracks are not children of the direction object, so switching that on shows the arrows but
// no track. A track's place in the returned list is its variant number, which also ends its name,
// as in ModernTrackForward0.
TrackObjects buildTrackSet(Scene& s, int set, bool backward, const RaceVehicles& vehicles, Text* checkpointLabel) {
    const std::string base = std::string(set == 0 ? "Modern" : "Green") + "Track" + (backward ? "Backward" : "Forward");
    TrackObjects out{kit::object(s, base + "Mode", nullptr, false), {}};
    // Arrows over the start straight show which way this direction runs.
    for (int k = 0; k < 3; ++k) {
        GameObject* arrow = kit::object(s, "DirectionArrow", out.direction);
        const float dir = backward ? -1.f : 1.f;
        // The arrows stand 60, 90 and 120 metres along the straight. Only Z follows the direction,
        // so X stays on the same side of the world both ways.
        arrow->transform().setLocalPosition({-track::kRoadWidth * 0.5f - 3.f, 2.5f, (60.f + 30.f * k) * dir});
        arrow->transform().setLocalRotation(facing({0, 0, dir}));
        auto* r = arrow->addComponent<Renderer>();
        r->mesh = "arrow";
        r->materials = {material(s, "Arrow", {1.f, 0.85f, 0.1f, 1}, "arrow")};
    }
    for (int v = 0; v < 4; ++v)
        out.tracks.push_back(buildTrack(s, base + std::to_string(v), set, v, backward, vehicles, checkpointLabel));
    return out;
}

}  // namespace dl
