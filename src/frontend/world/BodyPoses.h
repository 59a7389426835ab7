#pragma once
// The bodies physics moves, drawn between their last two steps: physics
// runs at 50 steps a second and the display at its own rate, so each frame
// places every moving body at its pose one step behind (the pose the chase
// camera follows, from the same `StepTrail`) and puts the stepped poses back
// once the world is drawn, before the game reads them again.

#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl::fe {

class BodyPoses {
public:
    void place(Scene& scene, const Time& time);
    void restore();

private:
    struct Placed {
        GameObject* object;
        Vec3 position;
        Quat rotation;
    };
    const Scene* scene_ = nullptr;
    std::uint64_t sceneFrames_ = 0;
    std::unordered_map<ObjectId, StepTrail> trails_, seen_;
    std::vector<Placed> placed_;
};

// Restores the stepped poses when the frame's drawing is done.
class PlacedBodies {
public:
    PlacedBodies(BodyPoses& poses, Scene& scene, const Time& time) : poses_(poses) { poses_.place(scene, time); }
    ~PlacedBodies() { poses_.restore(); }
    PlacedBodies(const PlacedBodies&) = delete;
    PlacedBodies& operator=(const PlacedBodies&) = delete;

private:
    BodyPoses& poses_;
};

}  // namespace dl::fe
