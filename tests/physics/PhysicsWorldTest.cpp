// The physics world: bodies at rest, scene changes, trigger contacts, ray
// casts and repeatability.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/PhysicsScenes.h"

namespace dl {
namespace {

using test::PhysicsBench;

// The tests build a scene on a bench of their own, step or query it, and compare positions, ray
// hits or recorded contacts with values worked out from the scene's geometry. The contact tests
// point gTrace at a local vector, the ContactProbe components append to it from their trigger
// callbacks, and the pointer goes back to null once stepping is done, before the vector is read.
// The ray tests hold the single cast against known distances, then the fan against the single
// cast. One test uses a plain test::Bench to see what rays answer without a physics world.
std::vector<std::string>* gTrace = nullptr;

// Records the trigger contacts its object hears of.
class ContactProbe : public Component {
public:
    std::string_view typeName() const override { return "ContactProbe"; }
    void onTriggerEnter(GameObject& o) override { note("enter", o); }
    void onTriggerExit(GameObject& o) override { note("exit", o); }

private:
    // Writes one entry as listener, event, other object, such as "Gate.enter:Crate", so the order
    // of entries shows who was told first. With gTrace null it does nothing, so a probe still
    // alive after the test has reset the pointer cannot write to the vector.
    void note(const char* what, GameObject& o) {
        if (gTrace) gTrace->push_back(gameObject().name() + "." + what + ":" + o.name());
    }
};

// A floor made of two triangles, its top at y = 0.
void meshFloor(Collider& c) {
    c.shape = ShapeKind::Mesh;
    // Heights are relative to the object, which the caller puts at y = -0.5, so a local 0.5 lands
    // at world height 0, level with the top of the box floor.
    c.vertices = {{-2.f, 0.5f, -2.f}, {2.f, 0.5f, -2.f}, {2.f, 0.5f, 2.f}, {-2.f, 0.5f, 2.f}};
    // Both triangles share the diagonal from corner 0 to corner 2 and are wound so that their
    // normals point up: for 0, 2, 1 the edges (4,0,4) and (4,0,0) have the cross product (0,16,0).
    c.indices = {0, 2, 1, 0, 3, 2};
}

// The crate is one unit high, so on a floor with its top at 0 its centre must settle at 0.5. It
// starts at 3, which leaves 2.5 units to fall.
TEST(PhysicsWorldTest, CrateDroppedOnAFloorComesToRestOnIt) {
    struct Case {
        const char* name;
        bool mesh;
        bool layersApart;  // the floor's and the crate's layers set not to collide
        float restsAt;     // crate centre height, or below -3 when it falls through
    };
    const Case cases[] = {
        {"box floor", false, false, 0.5f},
        {"triangle mesh floor", true, false, 0.5f},
        {"layers that do not collide", false, true, -3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsBench bench;
        // Set before the scene is loaded, so the rule holds from the crate's first step.
        if (c.layersApart) bench.world().setLayersCollide(layers::Road, layers::Prop, false);
        Rigidbody* rb = nullptr;
        bench.load("Drop", [&](Scene& s) {
            Collider* floor = test::box(s, "Floor", {0.f, -0.5f, 0.f}, {4.f, 1.f, 4.f}, layers::Road);
            if (c.mesh) meshFloor(*floor);
            // Placed off centre so that on the mesh floor the crate, spanning x -0.2 to 0.8 and z
            // -0.7 to 0.3, lies across the diagonal and is carried by both triangles.
            rb = test::dynamicBox(s, "Crate", {0.3f, 3.f, -0.2f}, {1.f, 1.f, 1.f}, 5.f);
            rb->gameObject().setLayer(layers::Prop);
        });
        bench.stepSeconds(3.0);
        const Vec3 p = rb->transform().position();
        // A negative height picks the falling case and is also its limit. The checks below need a
        // crate at rest, so they are skipped.
        if (c.restsAt < 0.f) {
            EXPECT_LT(p.y, c.restsAt);
            continue;
        }
        EXPECT_NEAR(p.y, c.restsAt, 0.03f);
        // The drop is vertical, so x and z must stay where they began; a sideways push from the
        // seam between the triangles would show here.
        EXPECT_NEAR(p.x, 0.3f, 0.01f);
        EXPECT_NEAR(p.z, -0.2f, 0.01f);
        EXPECT_LT(glm::length(rb->velocity), 0.05f);
        // Starts 2 above the floor at a corner the crate does not cover, so the expected distance
        // is 2. On the mesh it meets the triangle 0, 3, 2.
        const auto down = raycast(*bench.engine, {-1.5f, 2.f, 1.5f}, -kUp, 5.f, layerBit(layers::Road));
        ASSERT_TRUE(down.has_value());
        EXPECT_NEAR(down->distance, 2.f, 1e-3f);
        // The length of the difference is zero only if the normal points up; one pointing down
        // would give 2.
        EXPECT_NEAR(glm::distance(down->normal, kUp), 0.f, 1e-3f);
    }
}

// The world follows the scene: a floor that goes away lets the crate on it fall.
TEST(PhysicsWorldTest, FloorSwitchedOffOrDisabledNoLongerHoldsTheCrate) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to a plain function pointer.
        void (*remove)(Collider& floor);
    };
    const Case cases[] = {
        {"object inactive", [](Collider& f) { f.gameObject().setActive(false); }},
        {"collider disabled", [](Collider& f) { f.setEnabled(false); }},
        {"object destroyed", [](Collider& f) { f.scene().destroy(&f.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsBench bench;
        Collider* floor = nullptr;
        Rigidbody* crate = nullptr;
        bench.load("Floor", [&](Scene& s) {
            floor = test::box(s, "Floor", {0.f, -0.5f, 0.f}, {4.f, 1.f, 4.f});
            // Made already touching the floor: centre 0.5, half height 0.5, floor top at 0.
            crate = test::dynamicBox(s, "Crate", {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
        });
        bench.stepSeconds(1.0);
        // Shows that the floor did hold the crate; without this, the fall checked below would
        // prove nothing about the removal.
        ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
        // By now the crate has rested for a second, so the world must also set a resting body
        // moving again when its support goes. The floor pointer is not used after this call, since
        // one case destroys the object.
        c.remove(*floor);
        bench.stepSeconds(1.0);
        // From 0.5 to below -3 is a drop of more than 3.5 units in one second.
        EXPECT_LT(crate->transform().position().y, -3.f);
    }
}

TEST(PhysicsWorldTest, BodyThroughTriggerEntersAndExitsOnceTriggerHearingFirst) {
    std::vector<std::string> trace;
    gTrace = &trace;
    PhysicsBench bench;
    bench.load("Gate", [&](Scene& s) {
        // Friction is zero here and on the crate, so the crate keeps its speed and the timing can
        // be worked out.
        test::box(s, "Floor", {0.f, -0.5f, 0.f}, {10.f, 1.f, 40.f})->friction = 0.f;
        test::triggerBox(s, "Gate", {0.f, 1.f, 0.f}, {6.f, 4.f, 1.f})->gameObject().addComponent<ContactProbe>();
        Rigidbody* rb = test::dynamicBox(s, "Crate", {0.f, 0.5f, -6.f}, {1.f, 1.f, 1.f});
        rb->gameObject().getComponent<Collider>()->friction = 0.f;
        rb->gameObject().addComponent<ContactProbe>();
        rb->velocity = {0.f, 0.f, 6.f};
    });
    bench.stepSeconds(3.0);
    gTrace = nullptr;
    // The whole list is compared, so a repeated enter or an entry for the solid floor under the
    // crate would fail as well.
    EXPECT_EQ(trace, (std::vector<std::string>{"Gate.enter:Crate", "Crate.enter:Gate", "Gate.exit:Crate",
                                               "Crate.exit:Gate"}));
    // At a steady speed of 6 the crate ends near z = 12, still on the floor, which reaches to 20.
    // Passing 6 shows that the trigger did not stop it.
    EXPECT_GT(bench.engine->scene()->findByName("Crate")->transform().position().z, 6.f);
}

// The object that enters a trigger is the body: a collider on a child of it
// reports the body's object.
TEST(PhysicsWorldTest, ChildColliderEntersAsItsBody) {
    std::vector<std::string> trace;
    gTrace = &trace;
    PhysicsBench bench;
    bench.load("Child", [&](Scene& s) {
        test::triggerBox(s, "Zone", {0.f, -1.f, 0.f}, {4.f, 2.f, 4.f})->gameObject().addComponent<ContactProbe>();
        GameObject* body = s.createObject("Body");
        body->transform().setPosition({0.f, 3.f, 0.f});
        // The parent has the rigidbody and no collider, the child the collider and no rigidbody,
        // so the two names in a trace entry tell which object was reported.
        body->addComponent<Rigidbody>();
        test::box(s, "Hull", {0.f, 3.f, 0.f}, {1.f, 1.f, 1.f}, layers::Default, body);
    });
    bench.stepSeconds(1.5);
    gTrace = nullptr;
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(trace.empty());
    // Only the first entry is fixed; the body goes on falling, so an exit may follow within the
    // run.
    EXPECT_EQ(trace.front(), "Zone.enter:Body");
}

TEST(PhysicsWorldTest, RaycastFindsTheFirstColliderAllowedByTheMask) {
    PhysicsBench bench;
    bench.load("Rays", [&](Scene& s) {
        GameObject* walls = s.createObject("Walls");
        // Put under a parent so that the collider's name, "Wall", and the root's name, "Walls",
        // differ and cannot be mixed up unnoticed.
        test::box(s, "Wall", {0.f, 1.f, 10.f}, {20.f, 4.f, 1.f}, layers::Wall, walls);
        test::triggerBox(s, "Coin", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
        test::box(s, "Crate", {10.f, 1.f, 0.f}, {1.f, 1.f, 1.f}, layers::Prop);
    });
    struct Case {
        const char* name;
        Vec3 direction;
        float maxDistance;
        LayerMask mask;
        const char* collider;  // nullptr: nothing is hit
        const char* root;
        float distance;
        bool isTrigger;
        Vec3 normal;
    };
    const LayerMask wall = layerBit(layers::Wall);
    // Distances run from the ray origin to the near face: the coin at 5 minus half its depth of 2
    // gives 4, the wall at 10 minus 0.5 gives 9.5, and so does the crate on the x axis. A reach of
    // 9 therefore stops just short of the wall.
    const Case cases[] = {
        {"trigger volume in front comes first", kForward, 50.f, kAllLayers, "Coin", "Coin", 4.f, true, -kForward},
        {"mask without triggers reaches the wall", kForward, 50.f, wall, "Wall", "Walls", 9.5f, false, -kForward},
        {"wall past the reach", kForward, 9.f, wall, nullptr, nullptr, 0.f, false, {}},
        {"layer left out of the mask", kForward, 50.f, layerBit(layers::Road), nullptr, nullptr, 0.f, false, {}},
        {"prop to the side", kRight, 50.f, kAllLayers, "Crate", "Crate", 9.5f, false, -kRight},
        {"nothing behind", -kForward, 50.f, kAllLayers, nullptr, nullptr, 0.f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = raycast(*bench.engine, {0.f, 1.f, 0.f}, c.direction, c.maxDistance, c.mask);
        if (!c.collider) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        // Ends the whole test on a miss, since the lines below dereference the hit.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->name(), c.collider);
        EXPECT_EQ(hit->root->name(), c.root);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_EQ(hit->isTrigger, c.isTrigger);
        // Origin plus direction times distance gives the point only because the directions in the
        // table have length one.
        EXPECT_NEAR(glm::distance(hit->point, Vec3{0.f, 1.f, 0.f} + c.direction * c.distance), 0.f, 1e-3f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.f, 1e-3f);
    }
}

// A fan of rays answers ray by ray what single casts answer, over a mesh
// wall, boxes, a trigger and a moving body, for several masks, with rays that
// are no rays and more rays than the fan holds at once.
TEST(PhysicsWorldTest, RayFanAnswersAsSingleRaysDo) {
    PhysicsBench bench;
    bench.load("Fan", [&](Scene& s) {
        GameObject* wall = s.createObject("MeshWall");
        wall->setLayer(layers::Wall);
        auto* mesh = wall->addComponent<Collider>();
        mesh->shape = ShapeKind::Mesh;
        // The wall leans back, from z = 12 at its foot to z = 14 at its top, so its normal lies
        // along no axis.
        mesh->vertices = {{-30.f, -1.f, 12.f}, {30.f, -1.f, 12.f}, {30.f, 6.f, 14.f}, {-30.f, 6.f, 14.f}};
        mesh->indices = {0, 1, 2, 0, 2, 3};
        test::box(s, "Wall", {-8.f, 1.f, 0.f}, {1.f, 4.f, 20.f}, layers::Wall);
        test::triggerBox(s, "Coin", {2.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
        test::box(s, "Crate", {7.f, 1.f, 3.f}, {1.f, 1.f, 1.f}, layers::Prop);
        test::dynamicBox(s, "Falling", {0.f, 3.f, 8.f}, {2.f, 2.f, 2.f});
    });
    bench.steps(3);  // the moving body has moved since it was made
    const Vec3 origin{0.f, 1.f, 0.f};
    std::vector<Vec3> dirs;
    std::vector<float> lengths;
    // Twenty rays 18 degrees apart make a full circle, starting at +z and turning towards +x.
    for (int k = 0; k < 20; ++k) {
        const float a = glm::radians(static_cast<float>(k) * 18.f);
        // Every third ray is tilted upwards and so is slightly longer than one; the fan must treat
        // such a direction just as the single cast does.
        dirs.push_back({std::sin(a), k % 3 == 0 ? 0.1f : 0.f, std::cos(a)});
        // Rays 4, 9, 14 and 19 are short. Ray 14, for instance, heads for the box wall whose near
        // face is at x = -7.5, and 4 units cannot reach it.
        lengths.push_back(k % 5 == 4 ? 4.f : 25.f);
    }
    dirs[6] = Vec3{0.f};  // no direction
    lengths[7] = 0.f;     // no length
    for (LayerMask mask : {kAllLayers, layerBit(layers::Wall), layerBit(layers::Wall) | layerBit(layers::Prop),
                           layerBit(layers::Road)}) {
        // Each slot starts out holding a hit, so a miss passes only if the fan clears the slot.
        std::vector<std::optional<RayHit>> fan(dirs.size(), RayHit{});
        raycastFan(*bench.engine, origin, dirs, lengths, mask, fan);
        int hits = 0;
        for (std::size_t k = 0; k < dirs.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << ", ray " << k);
            const auto one = raycast(*bench.engine, origin, dirs[k], lengths[k], mask);
            // Must stop the test on a mismatch, because fan[k] is dereferenced below whenever the
            // single cast hit.
            ASSERT_EQ(fan[k].has_value(), one.has_value());
            if (!one) continue;
            ++hits;
            EXPECT_EQ(fan[k]->collider, one->collider);
            // Compared without tolerance: both casts must arrive at the same float.
            EXPECT_EQ(fan[k]->distance, one->distance);
            EXPECT_EQ(fan[k]->isTrigger, one->isTrigger);
            EXPECT_EQ(fan[k]->normal, one->normal);
        }
        // No object here is put on the Road layer, so that mask may find nothing. For the others,
        // agreement on misses alone would be an empty result.
        if (mask != layerBit(layers::Road)) {
            EXPECT_GT(hits, 3);  // the case must see something
        }
    }
}

TEST(PhysicsWorldTest, RaycastWithoutAPhysicsWorldFindsNothing) {
    test::Bench bench;
    // The wall stands in the path of the forward ray at 4.5 units, so the geometry is not the
    // reason for the miss.
    bench.load("Bare", [](Scene& s) { test::box(s, "Wall", {0.f, 0.f, 5.f}, {4.f, 4.f, 1.f}); });
    EXPECT_FALSE(raycast(*bench.engine, {0.f, 0.f, 0.f}, kForward, 50.f).has_value());
    const Vec3 dirs[] = {kForward, kRight};
    const float lengths[] = {50.f, 50.f};
    // Filled with hits beforehand, so the fan has to clear them even when there is no world to
    // ask.
    std::optional<RayHit> fan[2] = {RayHit{}, RayHit{}};
    raycastFan(*bench.engine, {0.f, 0.f, 0.f}, dirs, lengths, kAllLayers, fan);
    EXPECT_FALSE(fan[0] || fan[1]);
}

// Two runs of the same scene end bit for bit the same.
TEST(PhysicsWorldTest, SameSceneRunsTheSameEveryTime) {
    // Builds its own bench on every call, so the second run starts afresh. It returns plain
    // numbers, because the Rigidbody pointers are no use once the bench is gone.
    auto run = [] {
        PhysicsBench bench;
        std::vector<Rigidbody*> crates;
        bench.load("Pile", [&](Scene& s) {
            test::box(s, "Ground", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
            for (int k = 0; k < 6; ++k) {
                const float f = static_cast<float>(k);
                // A leaning stack: unit crates 1.1 apart start with gaps of 0.1, each shifted
                // sideways from the one below, so they collide and topple. Crate 5 starts at (1.5,
                // 6.5, 1.0).
                Rigidbody* rb = test::dynamicBox(s, "Crate" + std::to_string(k), {0.3f * f, 1.f + 1.1f * f, 0.2f * f},
                                                 {1.f, 1.f, 1.f});
                rb->angularVelocity = {0.5f * f, 1.f, 0.f};
                crates.push_back(rb);
            }
        });
        bench.stepSeconds(2.0);
        std::vector<float> out;
        for (Rigidbody* rb : crates) {
            const Vec3 p = rb->transform().position();
            const Quat q = rb->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    // Each run yields 42 floats, seven for each of six crates, compared exactly; a difference in
    // the last place fails, and so would a NaN.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace dl
