// The window as a person sees it, taken by `dustline --screenshot` on SDL's
// offscreen driver: every scene draws something, a night race looks unlike
// a day race yet its road is lit, and the lowest quality keeps the city.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "frontend/Pictures.h"
#include "frontend/gl/Png.h"
#include "frontend/Scratch.h"
#include "race/RunRecording.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

struct Shot {
    RgbaImage image;
    std::string error;
};

fs::path scratch(const std::string& name) { return test::scratchIn("dustline-shots", name); }

// Runs the game to a screenshot with a fresh data folder of its own.
Shot take(const std::string& name, const std::string& args) {
    const fs::path png = scratch(name + ".png"), data = scratch(name + "-data");
    fs::remove_all(data);
    const std::string cmd = std::string(DUSTLINE_EXE) + " --data-dir " + data.string() + " --screenshot " +
                            png.string() + " " + args + " > " + scratch(name + ".log").string() + " 2>&1";
    Shot s;
    if (std::system(cmd.c_str()) != 0) {
        s.error = "dustline failed: " + cmd;
        return s;
    }
    readPng(png.string(), s.image, s.error);
    return s;
}

// Mean brightness (0 to 255) of a band of rows, from `top` to `bottom` as fractions.
double brightness(const RgbaImage& img, double top, double bottom) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = static_cast<int>(top * img.height); y < static_cast<int>(bottom * img.height); ++y)
        for (int x = 0; x < img.width; x += 4) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0.0;
}

// Mean brightness of a rectangle given as fractions of the picture.
double brightness(const RgbaImage& img, double left, double top, double right, double bottom) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = static_cast<int>(top * img.height); y < static_cast<int>(bottom * img.height); y += 2)
        for (int x = static_cast<int>(left * img.width); x < static_cast<int>(right * img.width); x += 2) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0.0;
}

// Distinct colours on a coarse grid: a blank or one-colour frame has very few.
std::size_t colours(const RgbaImage& img) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            seen.insert(static_cast<std::uint32_t>(p[0] >> 3) << 10 | static_cast<std::uint32_t>(p[1] >> 3) << 5 |
                        static_cast<std::uint32_t>(p[2] >> 3));
        }
    return seen.size();
}

struct Case {
    const char* name;
    const char* args;
    int width = 1280, height = 720;
};

// The case's name, in the test's name and in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScreenshotTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenshotTest, TheSceneDrawsAFullPicture) {
    const Shot s = take(GetParam().name, GetParam().args);
    ASSERT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(s.image.width, GetParam().width);
    EXPECT_EQ(s.image.height, GetParam().height);
    EXPECT_GT(colours(s.image), 40u) << GetParam().name << " looks blank";
    const double b = brightness(s.image, 0.0, 1.0);
    EXPECT_GT(b, 8.0);
    EXPECT_LT(b, 250.0);
}

// A fresh install opens on the three consent popups over the language and
// settings panels; most cases close them first, as a person would.
#define DL_FIRST_START "--click COPPANoBtn --click GDPRNoBtn --click CCPANoBtn --click LanguageCloseBtn " \
                       "--click SettingsBackBtn "
INSTANTIATE_TEST_SUITE_P(
    Scenes, ScreenshotTest,
    ::testing::Values(Case{"menu", "--after 1"},
                      Case{"garage", "--after 3.5 " DL_FIRST_START "--click NextQuadBtn"},
                      Case{"levels", "--after 4 " DL_FIRST_START "--click PlayBtn --click CloseAd"},
                      Case{"race", "--scene Race --level 1 --autoplay --click InstructionOkBtn --after 8"},
                      Case{"ending", "--scene Ending --after 3"},
                      Case{"interstitial", "--after 4.5 " DL_FIRST_START
                                           "--click SettingsBtn --click AdConsoleBtn --click ConsoleInterstitialBtn"},
                      // Other window shapes (the layout test checks where everything lies).
                      Case{"garage20x9", "--size 2400x1080 --after 3.5 " DL_FIRST_START "--click NextQuadBtn", 2400, 1080},
                      Case{"race4x3", "--size 1024x768 --scene Race --level 1 --click InstructionOkBtn --after 5", 1024,
                           768},
                      // Under OpenGL ES 3.0, as on a phone.
                      Case{"menuEs", "--gl es --after 1"},
                      Case{"garageEs", "--gl es --after 3.5 " DL_FIRST_START "--click NextQuadBtn"}),
    ::testing::PrintToStringParamName());
#undef DL_FIRST_START

// Pixels of the HUD's gold (the replay's label) in the top right corner,
// where a live race has its orange buttons.
std::size_t goldInTopRight(const RgbaImage& img) {
    std::size_t n = 0;
    for (int y = 0; y < img.height / 8; ++y)
        for (int x = img.width * 3 / 4; x < img.width; ++x) {
            const auto* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                         static_cast<std::size_t>(x)) * 4];
            n += p[0] > 200 && p[1] > 170 && p[2] < 90 ? 1 : 0;
        }
    return n;
}

// `dustline replay FILE --screenshot` as for the game: a night level's
// recording (nobody drives it), in a wide window.
// The window is the window program's: the core hands it the command line,
// and without it says so and fails rather than taking no picture quietly.
TEST(WindowProgram, TheCoreHandsTheWindowOnAndSaysSoWhenItIsMissing) {
    const fs::path core = DUSTLINE_EXE;
    EXPECT_TRUE(fs::exists(core.parent_path() / "dustline-window"));
    const fs::path alone = scratch("core-alone");
    fs::remove_all(alone);
    fs::create_directories(alone);
    fs::copy_file(core, alone / "dustline");
    const fs::path log = scratch("core-alone.log"), png = scratch("core-alone.png");
    fs::remove(png);
    const std::string cmd = (alone / "dustline").string() + " --data-dir " + scratch("core-alone-data").string() +
                            " --screenshot " + png.string() + " > " + log.string() + " 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(png));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find((alone / "dustline-window").string() + " is missing"), std::string::npos) << text.str();
}

TEST(ScreenshotReplay, AReplayIsPicturedWithItsLabelWhereTheButtonsWere) {
    RunRecording run;
    run.level = 4;
    run.seed = 2;
    run.frames.assign(10 * 60, 1.f / 60.f);
    const fs::path file = scratch("replay.dlrun"), png = scratch("replay.png");
    std::string why;
    ASSERT_TRUE(writeRunFile(file, run, why)) << why;
    fs::remove(png);
    const std::string cmd = std::string(DUSTLINE_EXE) + " replay " + file.string() + " --speed 2 --screenshot " +
                            png.string() + " --after 3 --size 2400x1080 > " + scratch("replay.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    RgbaImage img;
    ASSERT_TRUE(readPng(png.string(), img, why)) << why;
    EXPECT_EQ(img.width, 2400);
    EXPECT_EQ(img.height, 1080);
    EXPECT_GT(colours(img), 40u) << "the replay looks blank";
    const Shot live = take("live-night", "--size 2400x1080 --scene Race --level 4 --after 3");
    ASSERT_TRUE(live.error.empty()) << live.error;
    EXPECT_GT(goldInTopRight(img), 20 * goldInTopRight(live.image) + 500) << "no REPLAY label in the corner";
}

TEST(ScreenshotDayNight, ANightRaceIsDarkerThanADayRace) {
    const Shot day = take("day", "--scene Race --level 1 --click InstructionOkBtn --after 4");
    const Shot night = take("night", "--scene Race --level 4 --click InstructionOkBtn --after 4");
    ASSERT_TRUE(day.error.empty()) << day.error;
    ASSERT_TRUE(night.error.empty()) << night.error;
    // The sky fills the top of the race view.
    EXPECT_GT(brightness(day.image, 0.0, 0.3), brightness(night.image, 0.0, 0.3) + 40.0);
}

// The road ahead of the chase camera fills the lower middle of a race
// picture; the sky the top. At night the road must be lit, in pools (the
// brightest patch of road well above the darkest), under a dark sky.
struct NightCase {
    const char* name;
    const char* args;
};
class NightLightTest : public ::testing::TestWithParam<NightCase> {};

TEST_P(NightLightTest, TheRoadIsLitInPoolsUnderADarkSky) {
    const Shot s = take(GetParam().name, GetParam().args);
    ASSERT_TRUE(s.error.empty()) << s.error;
    const double road = brightness(s.image, 0.3, 0.45, 0.7, 1.0);
    EXPECT_GE(road, 40.0) << "mean brightness of the road";
    EXPECT_LT(road, 110.0) << "the night still looks like night";
    // The sky left of the race timer: the band across the middle also holds the timer and the buttons.
    EXPECT_LT(brightness(s.image, 0.25, 0.0, 0.42, 0.12), 40.0) << "the sky stays dark";
    double darkest = 255, brightest = 0;
    for (double x = 0.3; x < 0.69; x += 0.1)
        for (double y = 0.5; y < 0.99; y += 0.125) {
            const double patch = brightness(s.image, x, y, x + 0.1, y + 0.125);
            darkest = std::min(darkest, patch);
            brightest = std::max(brightest, patch);
        }
    EXPECT_GT(brightest, 1.5 * darkest) << "light falls in pools, not as a grey wash";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NightLightTest,
    ::testing::Values(NightCase{"night8", "--scene Race --level 4 --autoplay --click InstructionOkBtn --after 8"},
                      NightCase{"night20", "--scene Race --level 4 --autoplay --click InstructionOkBtn --after 20"},
                      NightCase{"nightTooLow",
                                "--scene Race --level 4 --autoplay --click InstructionOkBtn --after 8 --quality 0"},
                      NightCase{"nightEs", "--gl es --scene Race --level 4 --autoplay --click InstructionOkBtn --after 8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenshotQuality, TooLowAndUltraLookDifferent) {
    const char* race = "--scene Race --level 1 --click InstructionOkBtn --after 3 --quality ";
    const Shot low = take("quality0", std::string(race) + "0");
    const Shot ultra = take("quality4", std::string(race) + "4");
    ASSERT_TRUE(low.error.empty()) << low.error;
    ASSERT_TRUE(ultra.error.empty()) << ultra.error;
    // Half the pixels, thick fog, plain far shading and no shadows against
    // full size, multisampling and textures all the way.
    EXPECT_GT(test::difference(low.image, ultra.image), 2.0);
    // ... but the city on the horizon is still there: the towers darken the
    // band above the horizon against the sky at both.
    auto skyline = [](const RgbaImage& img) { return brightness(img, 0.3, 0.3, 0.7, 0.4) - brightness(img, 0.3, 0.0, 0.7, 0.1); };
    EXPECT_LT(skyline(ultra.image), -15.0);
    EXPECT_LT(skyline(low.image), -15.0) << "the towers are gone at Too Low";
}

}  // namespace
}  // namespace dl::fe
