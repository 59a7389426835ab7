// What the race camera draws see-through: only what stands on the sight
// line from the eye to the player's bike, never a piece the bike is inside
// (a wall round the whole track) nor the bike's own parts.

#include <gtest/gtest.h>

#include <string>

#include "frontend/world/Occlusion.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl::fe {
namespace {

struct Case {
    std::string name;
    Vec3 lo, hi;  // the object's mesh box; placed by the identity
    bool childOfBike;
    float fade;
};

TEST(OcclusionTest, OnlyWhatStandsOnTheSightLineFades) {
    Engine engine(PreferenceStore::inMemory());
    GameObject* bike = nullptr;
    engine.registerScene("Race", [&](Scene& s) {
        bike = s.createObject("PlayerQuad");
        s.createObject("VehicleCamera")->addComponent<VehicleCamera>()->target = bike;
    });
    engine.loadSceneNow("Race");
    Scene& scene = *engine.scene();
    Occlusion occlusion;
    occlusion.aim(scene, {0.f, 3.f, -6.f});  // high behind the bike, which stands at the origin
    const Case cases[] = {
        {"a crate between the eye and the bike", {-0.5f, 0.f, -3.5f}, {0.5f, 2.f, -2.5f}, false, Occlusion::kFaded},
        {"a crate beside the sight line", {4.f, 0.f, -3.5f}, {5.f, 2.f, -2.5f}, false, 1.f},
        {"a crate ahead of the bike", {-0.5f, 0.f, 3.f}, {0.5f, 2.f, 4.f}, false, 1.f},
        {"a wall round the track, its base a hair above the road",
         {-160.f, 0.01f, -220.f},
         {160.f, 2.f, 220.f},
         false,
         1.f},
        {"a wall round the track from the road up", {-160.f, 0.f, -220.f}, {160.f, 2.f, 220.f}, false, 1.f},
        {"the bike's own part in the way", {-0.5f, 0.f, -3.5f}, {0.5f, 2.f, -2.5f}, true, 1.f},
    };
    for (const Case& c : cases) {
        GameObject* o = scene.createObject("Piece", c.childOfBike ? bike : nullptr);
        const Vec3 centre = (c.lo + c.hi) * 0.5f, extent = (c.hi - c.lo) * 0.5f;
        EXPECT_EQ(occlusion.fadeOf(*o, glm::mat4(1.f), c.lo, c.hi, centre, extent), c.fade) << c.name;
    }
}

}  // namespace
}  // namespace dl::fe
