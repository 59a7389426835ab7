// The race screen as a person sees it, taken by `dustline --screenshot` on
// SDL's offscreen driver in a race after the first: the start gantry lit
// red, then green under "GO!", then gone; and the track map drawn with the
// racing line and the player's dot.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "frontend/gl/Png.h"
#include "frontend/Scratch.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) { return test::scratchIn("dustline-hud-shots", name); }

// A race after the first (the instructions already seen), shot after `seconds`.
bool raceShot(const std::string& name, double seconds, RgbaImage& image, std::string& error) {
    const fs::path png = scratch(name + ".png"), data = scratch(name + "-data"), log = scratch(name + ".log");
    fs::remove_all(data);
    const std::string exe = DUSTLINE_EXE;
    const std::string seen = "echo '{\"cmd\":\"pref\",\"key\":\"gameplaystart\",\"type\":\"int\",\"value\":1}' | " +
                             exe + " drive --data-dir " + data.string() + " > " + log.string() + " 2>&1";
    const std::string shot = exe + " --data-dir " + data.string() + " --screenshot " + png.string() +
                             " --scene Race --level 1 --after " + std::to_string(seconds) + " >> " + log.string() +
                             " 2>&1";
    if (std::system(seen.c_str()) != 0 || std::system(shot.c_str()) != 0) {
        error = "dustline failed; see " + log.string();
        return false;
    }
    return readPng(png.string(), image, error);
}

// Pixels of a rectangle of the 1280x720 picture that pass `is`.
int count(const RgbaImage& img, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& is) {
    int n = 0;
    for (int y = y0; y < y1 && y < img.height; ++y)
        for (int x = x0; x < x1 && x < img.width; ++x) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            n += is(p[0], p[1], p[2]);
        }
    return n;
}

bool red(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }
bool green(int r, int g, int b) { return g > 180 && r < 120 && b < 140; }

// The five lights lie in a row across the gantry, each 52x52.
constexpr int kLightsX0 = 486, kLightsY0 = 160, kLightsX1 = 794, kLightsY1 = 212;
constexpr int kOneLight = 52 * 52;

TEST(HudScreenshotTest, TheStartLightsAreLitThenGreenThenGone) {
    const struct {
        const char* name;
        double at;
        int redLights, greenLights;
        bool go;
    } cases[] = {
        {"lights-lit", 1.0, 2, 0, false},
        {"lights-green", 4.1, 0, 5, true},
        {"lights-gone", 5.5, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage img;
        std::string error;
        ASSERT_TRUE(raceShot(c.name, c.at, img, error)) << error;
        ASSERT_EQ(img.width, 1280);
        const int r = count(img, kLightsX0, kLightsY0, kLightsX1, kLightsY1, red);
        const int g = count(img, kLightsX0, kLightsY0, kLightsX1, kLightsY1, green);
        // Within half a light of the number lit (the corners are rounded).
        EXPECT_NEAR(r, c.redLights * kOneLight, kOneLight / 2) << "red pixels";
        EXPECT_NEAR(g, c.greenLights * kOneLight, kOneLight / 2) << "green pixels";
        // "GO!" under the gantry, in large green letters.
        const int goPixels = count(img, 440, 236, 840, 346, green);
        if (c.go) EXPECT_GT(goPixels, 4000);
        else EXPECT_LT(goPixels, 200);
    }
}

TEST(HudScreenshotTest, TheTrackMapShowsTheLineAndThePlayer) {
    RgbaImage img;
    std::string error;
    ASSERT_TRUE(raceShot("map", 2.0, img, error)) << error;
    const auto light = [](int r, int g, int b) { return r > 170 && g > 170 && b > 170 && std::abs(r - b) < 30; };
    const auto playerRed = [](int r, int g, int b) { return r > 190 && g < 90 && b < 80; };
    EXPECT_GT(count(img, 1096, 204, 1256, 364, light), 500) << "the racing line";
    EXPECT_GT(count(img, 1096, 204, 1256, 364, playerRed), 40) << "the player's dot";
}

}  // namespace
}  // namespace dl::fe
