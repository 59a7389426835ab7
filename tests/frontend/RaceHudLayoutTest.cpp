// The race screen and the on-screen driving controls share the canvas:
// nothing of the race's HUD (labels, gauges, map, buttons, banners, start
// and pause panels) may lie over a control of any of the four schemes,
// in any mode. Full-screen backdrops (the dimmer, the loading overlay)
// cover everything by design and are left out.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "data/Keys.h"
#include "frontend/input/DriveControls.h"
#include "platform/engine/Engine.h"
#include "scenes/Scenes.h"

namespace dl::fe {
namespace {

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const UiRect& r) {
    return fmt::format("{{{},{},{},{}}}", int(r.x), int(r.y), int(r.w), int(r.h));
}

TEST(RaceHudLayoutTest, NothingOfTheHudLiesOverTheDrivingControls) {
    for (int level : {1, 3, 7}) {
        test::Bench bench;
        registerGameScenes(*bench.engine);
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.engine->loadSceneNow("Race");
        bench.frames(1);
        int widgets = 0;
        for (const auto& o : bench.engine->scene()->objects()) {
            for (const auto& c : o->components()) {
                const auto* w = dynamic_cast<const Widget*>(c.get());
                if (!w || dynamic_cast<const Canvas*>(w)) continue;
                if (w->rect.w >= 1280.f && w->rect.h >= 720.f) continue;  // a backdrop
                ++widgets;
                for (int scheme = 0; scheme < MobileControls::kControllerTypes; ++scheme)
                    for (const DrivePart& part : driveLayout(scheme))
                        EXPECT_FALSE(overlap(w->rect, part.rect))
                            << "level " << level << ": " << o->name() << " " << describe(w->rect) << " over scheme "
                            << scheme << "'s control at " << describe(part.rect);
            }
        }
        EXPECT_GT(widgets, 40) << "the race screen was built";
    }
}

}  // namespace
}  // namespace dl::fe
