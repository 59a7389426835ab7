// An opponent's spawn point: puts the vehicle on the spot and gives its
// driver the first waypoint to head for.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/AiDriver.h"
#include "race/SpawnAI.h"

namespace dl {
namespace {

// Builds a track with a spawn spot as its child and an opponent outside it, then checks that
// SpawnAI moves the opponent onto the spot and hands its waypoint number to the AiDriver. Grid
// holds the objects and placed judges the result. The spot acts when it becomes active, either
// during the load or when its track is switched on.
constexpr Vec3 kTrackAt{-60.f, 2.f, 15.f};
// Relative to the track: in the world the spot is at (-63, 2.6, 49), so using the local position
// by mistake would fail the check.
constexpr Vec3 kSpotOnTrack{-3.f, 0.6f, 34.f};

struct Grid {
    GameObject* track = nullptr;
    GameObject* spot = nullptr;
    GameObject* opponent = nullptr;

    void build(Scene& s, bool withDriver, bool trackActive) {
        opponent = s.createObject("OppQuad1");
        opponent->addComponent<Rigidbody>();
        if (withDriver) opponent->addComponent<AiDriver>();
        track = s.createObject("Track");
        track->transform().setPosition(kTrackAt);
        track->setActive(trackActive);
        spot = s.createObject("SpawnAI1", track);
        spot->transform().setLocalPosition(kSpotOnTrack);
        spot->transform().setLocalEulerAngles({0.f, 180.f, 0.f});
        auto* spawn = spot->addComponent<SpawnAI>();
        spawn->Vehicle = opponent;
        spawn->CurrentWayPointNumber = 2;
    }
    bool placed() const {
        // Position and rotation must both match, the latter up to the sign of the quaternion, and
        // the body must be marked as teleported.
        return glm::distance(opponent->transform().position(), spot->transform().position()) < 1e-4f &&
               std::abs(glm::dot(opponent->transform().rotation(), spot->transform().rotation())) > 1.f - 1e-5f &&
               opponent->getComponent<Rigidbody>()->teleportDirty;
    }
};

TEST(SpawnAI, PlacesTheOpponentAndSetsItsFirstWaypoint) {
    // A vehicle without a driver must still be placed.
    for (bool withDriver : {true, false}) {
        SCOPED_TRACE(withDriver ? "with driver" : "without driver");
        test::Bench bench;
        Grid grid;
        bench.load("Race", [&](Scene& s) { grid.build(s, withDriver, true); });
        EXPECT_TRUE(grid.placed());
        if (withDriver) {
            EXPECT_EQ(grid.opponent->getComponent<AiDriver>()->currentWaypointIndex, 2);
        }
    }
}

TEST(SpawnAI, ASpotOnATrackSwitchedOnLaterActsThen) {
    test::Bench bench;
    Grid grid;
    bench.load("Race", [&](Scene& s) { grid.build(s, true, false); });
    EXPECT_FALSE(grid.placed());
    // The spot acts within this call; no frame is run before the check.
    grid.track->setActive(true);
    EXPECT_TRUE(grid.placed());
    EXPECT_EQ(grid.opponent->getComponent<AiDriver>()->currentWaypointIndex, 2);
}

}  // namespace
}  // namespace dl
