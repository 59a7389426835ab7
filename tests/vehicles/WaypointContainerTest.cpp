// The racing line's kept waypoint positions: worked out once per object in
// each place of the list, wrapped round the lap either way.

#include <gtest/gtest.h>

#include "physics/PhysicsScenes.h"

namespace dl {
namespace {

TEST(WaypointContainer, KeepsEachPlacesPositionUntilAnotherObjectTakesThePlace) {
    test::Bench bench;
    WaypointContainer* line = nullptr;
    GameObject* spare = nullptr;
    bench.load("Line", [&](Scene& s) {
        GameObject* track = s.createObject("Track");
        track->transform().setPosition({100.f, 0.f, 0.f});
        line = test::waypoints(s, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
        line->gameObject().setParent(track, false);
        spare = s.createObject("Spare", track);
        spare->transform().setLocalPosition({5.f, 1.f, 5.f});
    });
    // World positions, through the parents, with the index wrapped.
    struct Case {
        int index;
        Vec3 want;
    };
    const Case cases[] = {
        {0, {100, 0, 0}}, {2, {110, 0, 10}}, {3, {100, 0, 0}}, {-1, {110, 0, 10}}, {-5, {100, 0, 10}}};
    for (const Case& c : cases) {
        EXPECT_EQ(line->position(c.index), c.want) << c.index;
        EXPECT_EQ(line->at(c.index), line->waypoints[static_cast<std::size_t>(((c.index % 3) + 3) % 3)]) << c.index;
    }
    // Another object in a place, and a place added: read afresh.
    line->waypoints[1] = spare;
    line->waypoints.push_back(line->waypoints[0]);
    EXPECT_EQ(line->position(1), (Vec3{105, 1, 5}));
    EXPECT_EQ(line->position(3), (Vec3{100, 0, 0}));
    EXPECT_EQ(line->position(2), (Vec3{110, 0, 10}));
    // A hole in the list answers the origin rather than failing.
    line->waypoints[2] = nullptr;
    EXPECT_EQ(line->at(2), nullptr);
    EXPECT_EQ(line->position(2), (Vec3{0.f}));
}

}  // namespace
}  // namespace dl
