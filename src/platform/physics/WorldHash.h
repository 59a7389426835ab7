#pragma once
// A fingerprint of the physics world's state: every rigid body's position,
// rotation and velocities, bit for bit, in the world's own order. Two runs
// of one race on two machines give one fingerprint at every step exactly
// when their physics has not parted by a single bit (`dustline hash`).

#include <cstdint>

namespace dl {

class PhysicsWorld;

struct WorldHash {
    std::uint64_t hash = 0;
    int bodies = 0;
};

WorldHash hashBodies(PhysicsWorld& world);

}  // namespace dl
