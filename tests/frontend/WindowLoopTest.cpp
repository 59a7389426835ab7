// The window's loop: its clock (a stall is held to one short step but still
// counts as time played), its pacing (never more than two frames queued in
// the GL), and its ways out (the frame summary printed on each; a screenshot
// without a window refused).

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/FrameClock.h"
#include "frontend/gl/Gl.h"
#include "frontend/Scratch.h"
#include "frontend/gl/Window.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

TEST(FrameClockTest, AStallIsOneShortStepButCountsInFullAsRealTime) {
    FrameClock clock(false);
    const struct {
        double now;
        float step;
        double real;
    } frames[] = {
        {2.0, 0.f, 2.0},           // the first frame, two seconds after the start
        {2.016, 0.016f, 2.016},
        {7.016, 0.1f, 7.016},      // five seconds minimised
        {7.02, 0.004f, 7.02},
        {7.01, 0.f, 7.01},         // a clock that steps back moves the race nothing forward
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.now);
        const FrameClock::Frame got = clock.next(f.now);
        EXPECT_NEAR(got.step, f.step, 1e-6);
        EXPECT_NEAR(got.real, f.real, 1e-9);
    }
}

TEST(FrameClockTest, FixedFramesAreASixtiethEachWhateverTheMachineDoes) {
    FrameClock clock(true);
    FrameClock::Frame f;
    for (double now : {0.0, 3.0, 3.0, 60.0}) f = clock.next(now);
    EXPECT_EQ(f.step, 1.f / 60.f);
    EXPECT_NEAR(f.real, 4.0 / 60.0, 1e-6);
}

// Under the offscreen driver nothing blocks at the swap; the window's own
// wait is what keeps the queue short.
TEST(WindowTest, NoMoreThanTwoFramesAreEverInFlight) {
    std::string error;
    auto window = Window::open("pacing", 640, 360, error);
    if (!window) GTEST_SKIP() << error;
    EXPECT_EQ(window->framesInFlight(), 0u);
    for (int i = 0; i < 30; ++i) {
        glClearColor(0.1f * static_cast<float>(i % 10), 0.2f, 0.3f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->swap();
        EXPECT_LE(window->framesInFlight(), Window::kMaxFramesInFlight) << "frame " << i;
    }
    EXPECT_EQ(window->framesInFlight(), Window::kMaxFramesInFlight);
}

fs::path scratch(const std::string& name) { return test::scratchIn("dustline-loop", name); }

using test::slurp;

struct Ran {
    int exit = -1;
    std::string out, err;
};

// The game with `args`, from a fresh data folder of its own.
Ran run(const std::string& name, const std::string& args) {
    const fs::path data = scratch(name + "-data"), out = scratch(name + ".out"), err = scratch(name + ".err");
    fs::remove_all(data);
    const std::string cmd = "cd " + scratch("").string() + " && " + DUSTLINE_EXE + " --data-dir " + data.string() +
                            " " + args + " > " + out.string() + " 2> " + err.string();
    const int status = std::system(cmd.c_str());
    Ran r;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

TEST(WindowLoopTest, TheFrameSummaryIsPrintedOnEveryWayOut) {
    std::ofstream(scratch("short.play")) << "wait 0.5\n";
    std::ofstream(scratch("failing.play")) << "tap PlayBtn 0.5\n";
    const struct {
        const char* way;
        std::string args;
        int exit;
    } cases[] = {
        {"a screenshot", "--screenshot shot.png --after 0.5", 0},
        {"a script's end", "--play " + scratch("short.play").string(), 0},
        {"a script that fails", "--play " + scratch("failing.play").string(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const Ran r = run("stats", c.args + " --frame-stats");
        EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
        EXPECT_NE(r.out.find("frame time (CPU, before the swap): frames "), std::string::npos) << r.out;
    }
    const Ran none = run("no-stats", "--screenshot shot.png --after 0.5");
    EXPECT_EQ(none.out.find("frame time"), std::string::npos) << none.out;
}

TEST(WindowLoopTest, AScreenshotWithoutAWindowIsRefusedInOneLine) {
    fs::remove(scratch("headless.png"));
    const Ran r = run("headless-shot", "--headless --screenshot headless.png");
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, "dustline: --screenshot needs the window; leave out --headless to take one\n");
    EXPECT_EQ(r.out, "");  // no race was run
    EXPECT_FALSE(fs::exists(scratch("headless.png")));
}

}  // namespace
}  // namespace dl::fe
