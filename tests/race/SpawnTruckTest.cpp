// The player's spawn point: the vehicle stored under "player" is switched
// on and put on the spot; any other stored value leaves the scene alone.

#include <gtest/gtest.h>

#include <optional>

#include "Fixture.h"
#include "data/Keys.h"
#include "platform/physics/Physics.h"
#include "race/SpawnTruck.h"

namespace dl {
namespace {

// Stores a vehicle number under the player key, loads a scene with five parked, inactive bikes and
// a spawn spot, and checks which bike SpawnTruck switches on and moves. SpawnScene builds the
// objects, and expectPlacedAt compares the chosen bike with the spot in world coordinates. The
// choice takes effect when the spot becomes active, so a track that starts switched off delays it.
constexpr Vec3 kTrackAt{100.f, 0.f, -40.f};
constexpr Vec3 kSpotOnTrack{3.f, 0.6f, 10.f};
// Far from the spot, so a bike that was moved cannot be mistaken for one left alone.
constexpr Vec3 kParked{0.f, -50.f, 0.f};

struct SpawnScene {
    std::vector<GameObject*> bikes;
    GameObject* track = nullptr;
    GameObject* spot = nullptr;

    void build(Scene& s, bool trackActive) {
        bikes.clear();
        for (int i = 0; i < 5; ++i) {
            GameObject* b = s.createObject("Bike" + std::to_string(i));
            b->transform().setPosition(kParked);
            b->addComponent<Rigidbody>();
            b->setActive(false);
            bikes.push_back(b);
        }
        track = s.createObject("Track");
        track->transform().setPosition(kTrackAt);
        track->setActive(trackActive);
        spot = s.createObject("SpawnTruck", track);
        spot->transform().setLocalPosition(kSpotOnTrack);
        spot->transform().setLocalEulerAngles({0.f, 90.f, 0.f});
        // The position in this list is the number stored under the player key, so the order of
        // creation matters.
        spot->addComponent<SpawnTruck>()->Truck = bikes;
    }
};

void expectPlacedAt(const GameObject& bike, const GameObject& spot) {
    EXPECT_TRUE(bike.activeSelf());
    // World positions: the spot sits at (103, 0.6, -30), the track's position plus its own offset.
    const Vec3 p = bike.transform().position(), want = spot.transform().position();
    EXPECT_NEAR(glm::distance(p, want), 0.f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(bike.transform().rotation(), spot.transform().rotation())), 1.f, 1e-5f);
    EXPECT_TRUE(bike.getComponent<Rigidbody>()->teleportDirty);  // the body follows
}

TEST(SpawnTruck, TheStoredChoiceIsSwitchedOnAndPlacedOthersAreLeftAlone) {
    struct Case {
        std::optional<int> stored;  // nullopt: key absent
        int chosen;                 // -1: none
    };
    // A missing key counts as 0, the first bike. Valid numbers run from 0 to 4; 5, -1 and 70 fall
    // outside the list and must choose none, with no clamping to the nearest bike.
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {2, 2}, {4, 4}, {5, -1}, {-1, -1}, {70, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        test::Bench bench;
        if (c.stored) bench.prefs().setInt(keys::player, *c.stored);
        SpawnScene scene;
        bench.load("Race", [&](Scene& s) { scene.build(s, true); });
        for (int i = 0; i < 5; ++i) {
            const GameObject& bike = *scene.bikes[static_cast<std::size_t>(i)];
            if (i == c.chosen) {
                expectPlacedAt(bike, *scene.spot);
            } else {
                EXPECT_FALSE(bike.activeSelf()) << i;
                // Exact equality is right here, since an unchosen bike must not be touched at all.
                EXPECT_EQ(bike.transform().position(), kParked) << i;
                EXPECT_FALSE(bike.getComponent<Rigidbody>()->teleportDirty) << i;
            }
        }
    }
}

TEST(SpawnTruck, ASpotOnATrackSwitchedOnLaterActsThen) {
    test::Bench bench;
    bench.prefs().setInt(keys::player, 3);
    SpawnScene scene;
    bench.load("Race", [&](Scene& s) { scene.build(s, false); });
    // Running frames does not wake a spot whose track is inactive.
    bench.frames(2);
    EXPECT_FALSE(scene.bikes[3]->activeSelf());

    // The stored choice of 3 is acted on inside this call, before another frame runs.
    scene.track->setActive(true);
    expectPlacedAt(*scene.bikes[3], *scene.spot);
}

}  // namespace
}  // namespace dl
