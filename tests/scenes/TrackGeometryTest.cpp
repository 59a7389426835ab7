// Every layout is a sound closed loop of the right size, through the
// shared start at the origin.

#include <gtest/gtest.h>

#include <cmath>

#include "scenes/TrackGeometry.h"

namespace dl {
namespace {

TEST(TrackGeometry, EveryLayoutIsAClosedLoopThatNeverCrossesItself) {
    for (int set = 0; set < 2; ++set)
        for (const auto& layout : track::layouts(set))
            for (bool backward : {false, true}) {
                SCOPED_TRACE(layout.name + (backward ? " backward" : " forward"));
                const auto line = track::centreLine(layout, backward);
                EXPECT_EQ(glm::length(line.front()), 0.f);
                const Vec3 heading = track::tangentAt(line, 0);
                EXPECT_NEAR(heading.z, backward ? -1.f : 1.f, 0.02f);
                const float length = track::loopLength(line);
                EXPECT_GT(length, 1000.f);
                EXPECT_LT(length, 1600.f);
                // Two stretches of road far apart along the lap stay a road and
                // two walls apart.
                EXPECT_GT(track::closestApproach(line, 80.f), track::kRoadWidth + 14.f);
                // No corner tighter than the road is wide.
                for (std::size_t i = 0; i < line.size(); ++i) {
                    const float turn = std::acos(std::min(1.f, glm::dot(track::tangentAt(line, i),
                                                                      track::tangentAt(line, (i + 1) % line.size()))));
                    EXPECT_LT(turn, 4.f / 15.f) << "at point " << i;
                }
            }
}

}  // namespace
}  // namespace dl
