/*
 * Reduces the rigid bodies of a world to one 64-bit number and a count. hashBodies walks Bullet's
 * object array and feeds raw float bits to Fnv, whose result depends on the order of the words.
 */
#include "platform/physics/WorldHash.h"

#include <btBulletDynamicsCommon.h>

#include <bit>

#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {

// FNV-1a, 64 bits, over each float's bits.
class Fnv {
public:
    void add(std::uint32_t word) {
        // Shifting takes the low byte first on any machine: 0x01020304 goes in as 04, 03, 02, 01.
        for (int k = 0; k < 4; ++k) {
            hash_ ^= (word >> (8 * k)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    void add(float x) { add(std::bit_cast<std::uint32_t>(x)); }
    void add(const btVector3& v) {
        add(v.x());
        add(v.y());
        add(v.z());
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

WorldHash hashBodies(PhysicsWorld& world) {
    Fnv fnv;
    int bodies = 0;
    const btCollisionObjectArray& objects = world.dynamicsWorld().getCollisionObjectArray();
    for (int k = 0; k < objects.size(); ++k) {
        const btRigidBody* body = btRigidBody::upcast(objects[k]);
        // upcast gives null for walls and triggers, which are neither hashed nor counted.
        if (!body) continue;
        const btTransform& t = body->getWorldTransform();
        fnv.add(t.getOrigin());
        for (int row = 0; row < 3; ++row) fnv.add(t.getBasis().getRow(row));
        fnv.add(body->getLinearVelocity());
        fnv.add(body->getAngularVelocity());
        ++bodies;
    }
    fnv.add(static_cast<std::uint32_t>(bodies));
    return {fnv.value(), bodies};
}

}  // namespace dl
