// The simulation's fingerprint: whole races on the autopilot give the same
// body states, bit for bit, on every machine the game builds for (x86-64,
// arm64, the browser). The constants are the same on all of them.
//
// Any change to what a race computes (the handling, the physics, Bullet's
// build, the float functions, a new body in the scene) changes them: a
// commit that means to change the simulation updates them in the same
// commit and says why, so that a change nobody meant shows here, and a
// machine whose arithmetic differs fails here before a player's recording
// fails to verify on it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/HashCommand.h"

namespace dl {
namespace {

struct HashCase {
    int level;
    std::uint64_t seed;
    const char* what;
    const char* lines;  // dustline hash --level L --seed S
};

// clang-format off
const HashCase kCases[] = {
    {1, 1, "Classic, forward",
     "level 1 seed 1\n"
     "frame 1      bodies 5   f3a28208d3d80001\n"
     "frame 50     bodies 5   d0b70017ffd581e4\n"
     "frame 250    bodies 5   f2491025c9a7c60c\n"
     "frame 1000   bodies 5   578cdef9be535643\n"
     "end 3561     bodies 5   c70cc1af87f4fd6d\n"},
    {5, 4, "One vs One, green track",
     "level 5 seed 4\n"
     "frame 1      bodies 2   440edd84d8469102\n"
     "frame 50     bodies 2   16587048b9100645\n"
     "frame 250    bodies 2   17e7388ae647d39b\n"
     "frame 1000   bodies 2   6dd4545388b649a4\n"
     "end 3286     bodies 2   cea99a71a8204d6d\n"},
    {7, 2, "Elimination",
     "level 7 seed 2\n"
     "frame 1      bodies 5   f3a28208d3d80001\n"
     "frame 50     bodies 5   604865686f24c57a\n"
     "frame 250    bodies 5   7173e510d1bde803\n"
     "frame 1000   bodies 5   2aec6b9705901119\n"
     "end 4702     bodies 5   b236d6aec4f001cf\n"},
    {9, 3, "Time Trial",
     "level 9 seed 3\n"
     "frame 1      bodies 5   f3a28208d3d80001\n"
     "frame 50     bodies 5   12b4aaafd3529481\n"
     "frame 250    bodies 5   fd5b7c4f17bfa1e5\n"
     "frame 1000   bodies 5   e0783eb0b733598d\n"
     "end 3572     bodies 5   4f0b67b4f85b401c\n"},
    {10, 4, "Classic, green track backwards",
     "level 10 seed 4\n"
     "frame 1      bodies 5   29b6ed1a66ce2f81\n"
     "frame 50     bodies 5   1e5a38bd8ab65580\n"
     "frame 250    bodies 5   bf9776be84358489\n"
     "frame 1000   bodies 5   c747326ff4bb789b\n"
     "end 3189     bodies 5   84f6a32f8b6919c5\n"},
};
// clang-format on

TEST(RaceHashTest, WholeRacesComeToTheKnownBodyStates) {
    for (const HashCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed << " (" << c.what << ")");
        std::ostringstream out, err;
        ASSERT_EQ(printRaceHashes({c.level, c.seed, 0}, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.lines);
    }
}

// A fixed number of frames stops there, after the lines of the frames it
// reached, which are the whole race's; the same run twice in one process
// gives the same lines (nothing of one race is left over for the next).
TEST(RaceHashTest, AShortRunStopsAtItsFramesAndRepeats) {
    std::ostringstream a, b, err;
    ASSERT_EQ(printRaceHashes({1, 1, 60}, a, err), 0);
    ASSERT_EQ(printRaceHashes({1, 1, 60}, b, err), 0);
    EXPECT_EQ(a.str(), b.str());
    const std::string whole = kCases[0].lines;
    const std::string reached = whole.substr(0, whole.find("frame 250"));
    EXPECT_EQ(a.str().substr(0, reached.size()), reached);
    EXPECT_EQ(a.str().substr(reached.size(), 24), "end 60       bodies 5   ");
}

TEST(RaceHashTest, NoLevelGetsOneLineAndExitTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(printRaceHashes({51, 1, 0}, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "dustline hash: no level 51 (1 to 50)\n");
}

}  // namespace
}  // namespace dl
