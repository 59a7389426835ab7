// OpenGL ES 3.0 on request: `--gl` and $DUSTLINE_GL pick the context (bad
// values refused in one line), an ES window is ES, a GL error fails the
// test that raised it, and a race drawn under ES at every quality shows the
// world as the desktop context draws it (multisampling included, which
// under ES needs the offscreen buffer in the window's own format).

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "frontend/gl/Gl.h"
#include "frontend/Pictures.h"
#include "frontend/gl/Png.h"
#include "frontend/Scratch.h"
#include "frontend/gl/Window.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return test::scratchIn("dustline-gles", name); }

// $DUSTLINE_GL for the length of a scope (unset when `value` is null).
class GlEnvironment {
public:
    explicit GlEnvironment(const char* value) {
        if (const char* old = std::getenv("DUSTLINE_GL")) old_ = old;
        value ? ::setenv("DUSTLINE_GL", value, 1) : ::unsetenv("DUSTLINE_GL");
    }
    ~GlEnvironment() { old_ ? ::setenv("DUSTLINE_GL", old_->c_str(), 1) : ::unsetenv("DUSTLINE_GL"); }

private:
    std::optional<std::string> old_;
};

TEST(GlApiTest, TheOptionThenTheEnvironmentPicksTheContext) {
    const struct {
        const char* option;
        const char* env;  // null: unset
        std::optional<GlApi> api;
        const char* error;
    } cases[] = {
        {"", nullptr, GlApi::Auto, ""},
        {"", "", GlApi::Auto, ""},
        {"es", nullptr, GlApi::Es, ""},
        {"desktop", nullptr, GlApi::Desktop, ""},
        {"", "es", GlApi::Es, ""},
        {"auto", "es", GlApi::Auto, ""},
        {"desktop", "es", GlApi::Desktop, ""},
        {"ES", nullptr, std::nullopt, "--gl takes auto, desktop or es, not \"ES\""},
        {"gles", "es", std::nullopt, "--gl takes auto, desktop or es, not \"gles\""},
        {"", "gles3", std::nullopt, "DUSTLINE_GL takes auto, desktop or es, not \"gles3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--gl \"") + c.option + "\", DUSTLINE_GL " + (c.env ? c.env : "unset"));
        const GlEnvironment env(c.env);
        std::string error;
        EXPECT_EQ(chooseGlApi(c.option, error), c.api);
        EXPECT_EQ(error, c.error);
    }
}

struct Ran {
    int exit = -1;
    std::string out, err;
};

// The game with `prefix` before it (environment) and `args` after, from a
// fresh data folder of its own.
Ran run(const std::string& name, const std::string& prefix, const std::string& args) {
    const fs::path data = scratch(name + "-data"), out = scratch(name + ".out"), err = scratch(name + ".err");
    fs::remove_all(data);
    const std::string cmd = prefix + " " + DUSTLINE_EXE + " --data-dir " + data.string() + " " + args + " > " +
                            out.string() + " 2> " + err.string();
    const int status = std::system(cmd.c_str());
    Ran r;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test::slurp(out);
    r.err = test::slurp(err);
    return r;
}

TEST(GlApiTest, ABadChoiceIsRefusedInOneLineBeforeAnyWindow) {
    const struct {
        const char* prefix;
        const char* args;
        const char* err;
    } cases[] = {
        {"", "--gl opengl", "dustline: --gl takes auto, desktop or es, not \"opengl\"\n"},
        {"DUSTLINE_GL=gles", "", "dustline: DUSTLINE_GL takes auto, desktop or es, not \"gles\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.args);
        const Ran r = run("bad-gl", c.prefix, std::string(c.args) + " --screenshot bad.png --after 1");
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST(GlWindowTest, EachChoiceGetsItsContext) {
    const struct {
        GlApi api;
        bool es;
    } cases[] = {{GlApi::Desktop, false}, {GlApi::Es, true}, {GlApi::Auto, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.api));
        std::string error;
        auto window = Window::open("context", 320, 180, error, c.api);
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(glIsEs(), c.es);
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_EQ(version.rfind("OpenGL ES 3.", 0) == 0, c.es) << version;
    }
}

TEST(GlWindowTest, AGlErrorIsNamedInOneLineAndFailsTheRun) {
    for (GlApi api : {GlApi::Desktop, GlApi::Es}) {
        SCOPED_TRACE(static_cast<int>(api));
        std::string error;
        auto window = Window::open("errors", 320, 180, error, api);
        ASSERT_TRUE(window) << error;
        EXPECT_TRUE(window->checkGl());
        EXPECT_FALSE(window->glFailed());
        EXPECT_NONFATAL_FAILURE(
            {
                glEnable(0x7fff);  // no such capability
                glBindFramebuffer(0x7fff, 0);
                EXPECT_FALSE(window->checkGl());
            },
            "GL error in frame 0: GL_INVALID_ENUM");
        EXPECT_EQ(drainGlErrors(), "") << "the check drained them";
        EXPECT_TRUE(window->glFailed());
    }
}

// A race picture taken by `dustline --screenshot` under `gl` at `quality`.
struct Shot {
    RgbaImage image;
    std::string error;
};

Shot raceShot(const std::string& gl, int quality) {
    const std::string name = "race-" + gl + "-q" + std::to_string(quality);
    const fs::path png = scratch(name + ".png");
    const Ran r = run(name, "", "--gl " + gl + " --quality " + std::to_string(quality) + " --screenshot " +
                                    png.string() + " --size 640x360 --scene Race --level 1 --autoplay --click InstructionOkBtn --after 5");
    Shot s;
    if (r.exit != 0) {
        s.error = "dustline --gl " + gl + " exited with " + std::to_string(r.exit) + ":\n" + r.err;
        return s;
    }
    if (r.err.find("checking GL errors every frame on") == std::string::npos ||
        (r.err.find("every frame on OpenGL ES 3.") != std::string::npos) != (gl == "es"))
        s.error = "not drawn under the context asked for:\n" + r.err;
    else
        readPng(png.string(), s.image, s.error);
    return s;
}

// Statistics of a rectangle given as fractions of the picture, every other pixel.
struct Area {
    double brightness = 0;       // mean, 0 to 255
    std::size_t colours = 0;     // distinct colours at 5 bits a channel
};

Area area(const RgbaImage& img, double left, double top, double right, double bottom) {
    double sum = 0;
    std::size_t n = 0;
    std::set<std::uint32_t> seen;
    for (int y = static_cast<int>(top * img.height); y < static_cast<int>(bottom * img.height); y += 2)
        for (int x = static_cast<int>(left * img.width); x < static_cast<int>(right * img.width); x += 2) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            seen.insert(static_cast<std::uint32_t>(p[0] >> 3) << 10 | static_cast<std::uint32_t>(p[1] >> 3) << 5 |
                        static_cast<std::uint32_t>(p[2] >> 3));
            ++n;
        }
    return {n ? sum / static_cast<double>(n) : 0.0, seen.size()};
}

class GlesScreenshotTest : public ::testing::TestWithParam<int> {};

// The road ahead of the chase camera (the lower middle, as the night test
// measures it) is grey asphalt with the bikes on it, under a bright day
// sky: a frame without the world is black or one colour there. The ES
// picture is the desktop one.
TEST_P(GlesScreenshotTest, TheRaceDrawsTheWorldUnderEsAsOnTheDesktop) {
    const Shot desktop = raceShot("desktop", GetParam());
    const Shot es = raceShot("es", GetParam());
    ASSERT_TRUE(desktop.error.empty()) << desktop.error;
    ASSERT_TRUE(es.error.empty()) << es.error;
    for (const Shot* s : {&desktop, &es}) {
        SCOPED_TRACE(s == &es ? "es" : "desktop");
        const Area road = area(s->image, 0.3, 0.45, 0.7, 1.0);
        EXPECT_GT(road.brightness, 40.0);
        EXPECT_LT(road.brightness, 200.0);
        EXPECT_GT(road.colours, 60u);
        EXPECT_GT(area(s->image, 0.3, 0.0, 0.7, 0.1).brightness, road.brightness + 60.0) << "a bright day sky";
    }
    EXPECT_LT(test::difference(desktop.image, es.image), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Qualities, GlesScreenshotTest, ::testing::Range(0, 5),
                         [](const auto& info) { return "Quality" + std::to_string(info.param); });

}  // namespace
}  // namespace dl::fe
