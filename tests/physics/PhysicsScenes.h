/*
 * Sets up small physics scenes and advances them in fixed steps. The bench installs its world on
 * construction, so the world is there before a test loads anything. The free functions are meant
 * for the callback given to load: each adds objects to that scene and returns the new component,
 * so the caller can go on setting its fields before the first step. The solid and trigger shapes
 * all go through box, and RoadBench combines road and vehicle into a scene that has already run
 * for a moment when the test gets it.
 */
#pragma once
// Building blocks for physics and vehicle tests: a bench with the Bullet
// world installed, boxes, a flat road and a vehicle on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl::test {

struct PhysicsBench : Bench {
    PhysicsBench() { engine->setPhysics(std::make_unique<PhysicsWorld>(*engine)); }
    // Dereferences the result unchecked, so it relies on the engine still having the PhysicsWorld
    // that the constructor installed.
    PhysicsWorld& world() { return *physicsWorldOf(*engine); }
    // One physics step per frame.
    void steps(int n) { frames(n, Time::kFixedStep); }
    // Adding 0.5 rounds to the nearest step. With steps of 0.02, half a second is 25 steps, and a
    // quotient just below 25 would otherwise be cut to 24.
    void stepSeconds(double s) { steps(static_cast<int>(s / Time::kFixedStep + 0.5)); }
};

inline Collider* box(Scene& s, const std::string& name, Vec3 position, Vec3 size, int layer = layers::Default,
                     GameObject* parent = nullptr) {
    GameObject* o = s.createObject(name, parent);
    // Set after the object has its parent and as a world position, so a child box stands at the
    // given place wherever its parent is.
    o->transform().setPosition(position);
    o->setLayer(layer);
    Collider* c = o->addComponent<Collider>();
    c->size = size;
    return c;
}

inline Collider* triggerBox(Scene& s, const std::string& name, Vec3 position, Vec3 size) {
    Collider* c = box(s, name, position, size, layers::Trigger);
    c->isTrigger = true;
    return c;
}

inline Rigidbody* dynamicBox(Scene& s, const std::string& name, Vec3 position, Vec3 size, float mass = 1.f) {
    Collider* c = box(s, name, position, size);
    Rigidbody* rb = c->gameObject().addComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
}

// A flat road whose top is at y = 0, centred on `centre`.
inline Collider* flatRoad(Scene& s, Vec3 centre = {0.f, 0.f, 0.f}, Vec3 size = {400.f, 1.f, 400.f}) {
    // The box is placed by its middle, so it is lowered by half its thickness: at 1 thick the
    // middle is at -0.5 and the top at centre.y.
    return box(s, "Road", centre - Vec3{0.f, size.y * 0.5f, 0.f}, size, layers::Road);
}

inline VehicleController* vehicle(Scene& s, const std::string& name, Vec3 position, float headingDegrees = 0.f) {
    GameObject* o = s.createObject(name);
    o->transform().setPosition(position);
    // A turn about the vertical axis: 0 faces +z and 90 faces +x.
    o->transform().setEulerAngles({0.f, headingDegrees, 0.f});
    return o->addComponent<VehicleController>();
}

inline WaypointContainer* waypoints(Scene& s, const std::vector<Vec3>& points) {
    auto* c = s.createObject("Waypoints")->addComponent<WaypointContainer>();
    for (std::size_t k = 0; k < points.size(); ++k) {
        GameObject* w = s.createObject("Waypoint" + std::to_string(k), &c->gameObject());
        w->transform().setPosition(points[k]);
        // The list follows the order of points, which is the order in which the waypoints are to
        // be passed.
        c->waypoints.push_back(w);
    }
    return c;
}

// A vehicle settled on a wide flat road.
struct RoadBench : PhysicsBench {
    VehicleController* vc = nullptr;
    explicit RoadBench(Vec3 start = {0.f, 0.f, 0.f}, std::function<void(Scene&)> more = {}) {
        load("Road", [&](Scene& s) {
            flatRoad(s);
            vc = vehicle(s, "Quad", start);
            // Runs once the road and the vehicle exist and vc is set, so it can use them. The test
            // is needed because calling an empty std::function throws.
            if (more) more(s);
        });
        stepSeconds(0.5);
    }
    Vec3 position() const { return vc->transform().position(); }
};

}  // namespace dl::test
