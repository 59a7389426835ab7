// Where the race HUD's read-outs fall on the picture in each window shape
// (16:9, a phone's 20:9, 4:3): the speed stays off the player's bike, found
// on screen painted a colour nothing else has, on the grid and at speed;
// and the small labels and the track map each lie on a backing plate drawn
// before them, the racers' plate no longer than the rows it backs; the
// call-outs lie over nothing else shown with them.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Game.h"
#include "data/Keys.h"
#include "frontend/gl/Gl.h"
#include "frontend/MarkedBike.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/engine/Renderer.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

constexpr PixelSize kWindows[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

bool overlap(const PxRect& a, const PxRect& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

bool inside(const PxRect& in, const PxRect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
           in.y + in.h <= out.y + out.h + 0.5f;
}

std::string describe(const PxRect& r) {
    return fmt::format("({}, {}, {} x {})", int(r.x), int(r.y), int(r.w), int(r.h));
}

// The bounding box, in window pixels from the top left, of the marked
// pixels of a picture drawn into the bottom-left `size` of the window.
PxRect markedBox(PixelSize size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int x0 = size.w, y0 = size.h, x1 = -1, y1 = -1;
    for (int row = 0; row < size.h; ++row)
        for (int x = 0; x < size.w; ++x) {
            if (!test::marked(&px[(static_cast<std::size_t>(row) * static_cast<std::size_t>(size.w) + static_cast<std::size_t>(x)) * 4]))
                continue;
            const int y = size.h - 1 - row;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// One window as big as the largest shape, each shape drawn into its corner,
// and one Ui (the font needs the window's context).
class RaceHudPlacesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = Window::open("hud places", 2400, 1080, error);
        if (!window_) GTEST_SKIP() << error;
        ASSERT_TRUE(ui_.init(error)) << error;
        ASSERT_TRUE(world_.init(error)) << error;
    }
    std::unique_ptr<Engine> race(int level) {
        GameOptions o;
        o.dataDir = (fs::temp_directory_path() / ("dustline-hud-places-" + std::to_string(::getpid()))).string();
        o.autoplay = true;
        auto engine = makeGame(o);
        engine->prefs().setInt(keys::LevelNumber, level);
        engine->prefs().setInt(keys::gameplaystart, 1);  // the start lights, not the instructions
        engine->loadSceneNow("Race");
        engine->setQuality(2);
        return engine;
    }
    PxRect rectOf(Scene& s, const char* name) {
        GameObject* o = s.findByName(name);
        const Widget* w = o ? o->getComponent<Widget>() : nullptr;
        EXPECT_TRUE(w) << name;
        return w ? ui_.rectOf(*w) : PxRect{};
    }
    std::unique_ptr<Window> window_;
    Ui ui_;
    WorldRenderer world_;
};

// On the grid (before the release at 4 s the camera sits closest) and then
// at speed: the bike's box on screen, over all the moments, against the
// speed's plate and what it holds.
TEST_F(RaceHudPlacesTest, TheSpeedStaysOffThePlayersBikeInEveryWindowShape) {
    for (PixelSize size : kWindows) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        auto engine = race(1);
        GameObject* bike = test::markPlayerBike(*engine->scene());
        ASSERT_TRUE(bike);
        PxRect bikeBox;
        int seen = 0;
        for (double at : {2.0, 7.0, 10.0, 14.0}) {
            while (engine->time().sceneTime < at) engine->frame(1.f / 60.f);
            world_.draw(*engine, size);
            const PxRect box = markedBox(size);
            if (box.w <= 0.f) continue;
            ++seen;
            if (bikeBox.w <= 0.f) bikeBox = box;
            const float x1 = std::max(bikeBox.x + bikeBox.w, box.x + box.w), y1 = std::max(bikeBox.y + bikeBox.h, box.y + box.h);
            bikeBox.x = std::min(bikeBox.x, box.x), bikeBox.y = std::min(bikeBox.y, box.y);
            bikeBox.w = x1 - bikeBox.x, bikeBox.h = y1 - bikeBox.y;
        }
        ASSERT_EQ(seen, 4) << "the bike was on screen";
        ui_.begin(size);
        for (const char* part : {"SpeedPlate", "Speedometer", "SpeedUnit", "SpeedBar", "NitroGauge"})
            EXPECT_FALSE(overlap(rectOf(*engine->scene(), part), bikeBox))
                << part << " at " << describe(rectOf(*engine->scene(), part)) << " over the bike at " << describe(bikeBox);
        ui_.end();
    }
}

// Each label of the racers' column, of the checkpoint and coins, the map,
// and the speed lie inside a plate that is drawn before them; in one vs
// one the racers' plate ends with its single rival row.
TEST_F(RaceHudPlacesTest, LabelsAndTheMapLieOnPlatesDrawnUnderThem) {
    const struct {
        const char* plate;
        std::vector<const char*> backed;
    } plates[] = {
        {"RacersPlate", {"RacersLabel", "TotalOpponentstxt", "PlaceLabel", "playerposition", "PlaceColour",
                         "RivalLabel1", "emenyposition1", "RivalColour1", "RivalLabel4", "emenyposition4"}},
        {"MapPlate", {"CheckpointLabel", "CarPosition", "CoinsLabel", "CoinsTxt", "Minimap"}},
        {"SpeedPlate", {"Speedometer", "SpeedUnit", "SpeedBar", "SpeedBarFill"}},
        {"NitroGauge", {"NitroLabel", "Nitro", "NitroFill"}},
    };
    for (const int level : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        auto engine = race(level);
        engine->frame(1.f / 60.f);
        Scene& s = *engine->scene();
        for (PixelSize size : kWindows) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
            ui_.begin(size);
            const auto list = ui_.drawList(s);
            auto order = [&](const char* name) {
                const auto it = std::find_if(list.begin(), list.end(),
                                             [&](const Ui::Drawn& d) { return d.widget->gameObject().name() == name; });
                return it == list.end() ? -1 : static_cast<int>(it - list.begin());
            };
            for (const auto& p : plates) {
                const int plateAt = order(p.plate);
                ASSERT_GE(plateAt, 0) << p.plate << " is drawn";
                const PxRect plate = list[static_cast<std::size_t>(plateAt)].rect;
                for (const char* name : p.backed) {
                    const int at = order(name);
                    if (at < 0 && level == 3 && std::string(name).ends_with("4")) continue;  // one rival only
                    ASSERT_GE(at, 0) << name << " is drawn";
                    EXPECT_GT(at, plateAt) << name << " is drawn after " << p.plate;
                    const PxRect r = list[static_cast<std::size_t>(at)].rect;
                    EXPECT_TRUE(inside(r, plate)) << name << " at " << describe(r) << " off " << p.plate << " at "
                                                  << describe(plate);
                }
            }
            const PxRect plate = rectOf(s, "RacersPlate");
            const PxRect last = rectOf(s, level == 3 ? "RivalLabel1" : "RivalLabel4");
            EXPECT_LE(plate.y + plate.h, last.y + last.h + 12.f * ui_.layout().scale) << "no empty plate under the rows";
            ui_.end();
        }
    }
}

// The call-outs over the race as it runs (with the replay's label, which
// a replay adds), and the finish flourish with the win banner it comes
// with: none lies over another widget drawn at the same time, in any
// window shape. The place and wrong-way call-outs are gone by the finish.
TEST_F(RaceHudPlacesTest, TheCalloutsLieOverNothingShownWithThem) {
    auto within = [](const GameObject* o, const GameObject* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    const std::vector<std::vector<const char*>> moments = {
        {"PlaceCalloutPlate", "WrongWayPlate", "ReplayBadge"},
        {"FinishFlourishPlate", "WinTxt"},
        {"FinishFlourishPlate", "FailTxt", "ReplayBadge"},
    };
    const char* callouts[] = {"PlaceCalloutPlate", "WrongWayPlate", "FinishFlourishPlate"};
    for (const int level : {1, 7}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        auto engine = race(level);
        while (engine->time().sceneTime < 6.0) engine->frame(1.f / 60.f);  // racing, the gantry gone
        Scene& s = *engine->scene();
        for (const auto& shown : moments) {
            for (const char* name : callouts) s.findByName(name)->setActive(false);
            for (const char* name : shown) s.findByName(name)->setActive(true);
            for (PixelSize size : kWindows) {
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " with " << shown[0]);
                ui_.begin(size);
                const auto list = ui_.drawList(s);
                for (const char* name : callouts) {
                    const GameObject* callout = s.findByName(name);
                    if (!callout->activeInHierarchy()) continue;
                    const PxRect r = rectOf(s, name);
                    for (const auto& d : list) {
                        if (within(&d.widget->gameObject(), callout)) continue;
                        if (d.rect.w >= ui_.layout().scale * 1280.f && d.rect.h >= ui_.layout().scale * 720.f)
                            continue;  // a backdrop
                        EXPECT_FALSE(overlap(r, d.rect)) << name << " at " << describe(r) << " over "
                                                         << d.widget->gameObject().name() << " at " << describe(d.rect);
                    }
                }
                ui_.end();
            }
        }
    }
}

}  // namespace
}  // namespace dl::fe
