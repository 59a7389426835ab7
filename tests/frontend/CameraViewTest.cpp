// What the race camera shows: the player's bike, painted a colour nothing
// else in the game uses, is found on screen and not hidden behind anything
// at moments all through whole autoplay races (day and night, Classic, One
// vs One and Elimination, with nitro, after the finish); and the renderer
// draws the moving bodies where the camera expects them between physics
// steps, so the bike stands still on screen while the world glides.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/Game.h"
#include "data/Keys.h"
#include "frontend/world/BodyPoses.h"
#include "frontend/gl/Gl.h"
#include "frontend/MarkedBike.h"
#include "frontend/gl/Window.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/engine/Renderer.h"
#include "platform/physics/Physics.h"
#include "platform/vehicles/VehicleCamera.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;


constexpr float kMiddle = 0.7f;  // metres above a bike's origin on the ground

std::size_t markedPixels(PixelSize size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::size_t n = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) n += test::marked(&pixels[i]) ? 1 : 0;
    return n;
}

struct Level {
    int number;
    const char* what;
    bool finishes;  // an Elimination can end with the player knocked out before the line
};
void PrintTo(const Level& l, std::ostream* os) { *os << "level " << l.number << " (" << l.what << ")"; }

class CameraViewTest : public ::testing::TestWithParam<Level> {};

// Twice a second through the race and after the finish, the frame is
// drawn three times: as it is, with a rival parked right behind the bike
// (in the air, in the line of sight), and with nothing but the player's bike.
// The bike is unhidden when a picture shows at least half of the marked
// pixels of the last, and the last shows the bike at all (after the
// finish the camera stays where it was while the bike rolls on away).
TEST_P(CameraViewTest, ThePlayersBikeIsUnhiddenInNearlyEveryFrame) {
    const fs::path dir = fs::temp_directory_path() / ("dustline-camera-" + std::to_string(GetParam().number));
    fs::remove_all(dir);
    GameOptions options;
    options.dataDir = dir.string();
    options.autoplay = true;
    auto engine = makeGame(options);
    ASSERT_TRUE(engine);
    engine->prefs().setInt(keys::LevelNumber, GetParam().number);
    engine->prefs().setInt(keys::gameplaystart, 1);  // the start lights, not the first race's instructions
    engine->loadSceneNow("Race");
    engine->setQuality(2);
    std::string error;
    auto window = Window::open("camera view", 640, 360, error);
    ASSERT_TRUE(window) << error;
    WorldRenderer world;
    ASSERT_TRUE(world.init(error)) << error;

    GameObject* bike = test::markPlayerBike(*engine->scene());
    ASSERT_TRUE(bike);
    const auto* paint = bike->getComponent<Renderer>();
    auto* vc = bike->getComponent<VehicleController>();
    GameObject* rival = nullptr;
    for (const auto& o : engine->scene()->objects())
        if (o.get() != bike && o->activeInHierarchy() && o->getComponent<VehicleController>()) rival = o.get();
    ASSERT_TRUE(rival);

    int frames = 0, unhidden = 0, seenThroughRival = 0, nitroFrames = 0, afterFinish = 0;
    const PixelSize size = window->drawable();
    double finishedAt = -1.0;
    for (int f = 1; f < 60 * 240 && engine->scene() && engine->scene()->name() == "Race"; ++f) {
        const double t = engine->time().sceneTime;
        // Nitro held through spans of the race, as a player would.
        if (vc) vc->boostInput = (t > 12.0 && t < 17.0) || (t > 30.0 && t < 35.0) || (t > 50.0 && t < 55.0) ? 2.f : 1.f;
        engine->frame(1.f / 60.f);
        if (!engine->scene() || engine->scene()->name() != "Race") break;
        const bool finished = !engine->scene()->findObjectOfType<VehicleCamera>()->enabled();
        if (finished && finishedAt < 0.0) finishedAt = t;
        // Drawn every frame from the release on, as the window does, and
        // looked at twice a second.
        if (t < 4.0) continue;
        world.draw(*engine, size);
        if (f % 30 != 0) continue;
        const std::size_t seen = markedPixels(size);
        // A rival flying off a bump right behind the bike: its middle on the
        // line from the camera to the bike's, a third of the way back.
        const Vec3 rivalAt = rival->transform().localPosition();
        const Quat rivalTurn = rival->transform().localRotation();
        const Vec3 eye = engine->scene()->findObjectOfType<VehicleCamera>()->transform().position();
        const Vec3 middle = bike->transform().position() + kUp * kMiddle;
        rival->transform().setPosition(middle + (eye - middle) * 0.35f - kUp * kMiddle);
        rival->transform().setRotation(bike->transform().rotation());
        world.draw(*engine, size);
        const std::size_t behindRival = markedPixels(size);
        rival->transform().setLocalPosition(rivalAt);
        rival->transform().setLocalRotation(rivalTurn);
        std::vector<Renderer*> others;
        for (const auto& o : engine->scene()->objects())
            if (auto* r = o->getComponent<Renderer>(); r && r != paint && r->enabled() && o->activeInHierarchy()) {
                others.push_back(r);
                r->setEnabled(false);
            }
        world.draw(*engine, size);
        const std::size_t alone = markedPixels(size);
        for (Renderer* r : others) r->setEnabled(true);
        ++frames;
        const bool shown = alone > 25 && seen * 2 >= alone;
        unhidden += shown ? 1 : 0;
        const bool throughRival = alone > 25 && behindRival * 2 >= alone;
        seenThroughRival += throughRival ? 1 : 0;
        if (!throughRival) std::printf("  behind the rival at %.1f s: %zu of %zu pixels\n", t, behindRival, alone);
        nitroFrames += vc && vc->nitroOn() ? 1 : 0;
        afterFinish += finished ? 1 : 0;
        if (!shown) std::printf("  hidden at %.1f s: %zu of %zu pixels\n", t, seen, alone);
    }
    std::printf("level %d (%s): bike unhidden in %d of %d frames (%.1f %%), %d with nitro, %d after the finish; "
                "through a rival in the air behind it in %d (%.1f %%)\n",
                GetParam().number, GetParam().what, unhidden, frames, frames ? 100.0 * unhidden / frames : 0.0,
                nitroFrames, afterFinish, seenThroughRival, frames ? 100.0 * seenThroughRival / frames : 0.0);
    EXPECT_GT(frames, 40);
    EXPECT_GT(nitroFrames, 1);
    if (GetParam().finishes) {
        EXPECT_GT(afterFinish, 1);  // the finish was reached and looked at
    }
    EXPECT_GE(unhidden * 100, frames * 95);
    EXPECT_GE(seenThroughRival * 100, frames * 95);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Races, CameraViewTest,
                         ::testing::Values(Level{1, "Classic, day", true}, Level{3, "One vs One, day", true},
                                           Level{4, "Classic, night", true}, Level{5, "One vs One, night", true},
                                           Level{7, "Elimination, day", false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.number); });

// A bike stepped by physics while frames come at 144 a second: drawn at
// its pose between steps, it keeps the same place in front of the camera
// from frame to frame, within a centimetre.
TEST(BodyPosesTest, TheDrawnBikeHoldsStillInFrontOfTheCamera) {
    struct StepDriven : Component {
        std::string_view typeName() const override { return "StepDriven"; }
        void fixedUpdate() override {
            transform().setPosition(transform().position() + transform().forward() * (30.f * Time::kFixedStep));
        }
    };
    Engine engine(PreferenceStore::inMemory());
    VehicleCamera* camera = nullptr;
    GameObject* bike = nullptr;
    engine.registerScene("Race", [&](Scene& s) {
        bike = s.createObject("PlayerQuad");
        bike->addComponent<Rigidbody>();
        bike->addComponent<StepDriven>();
        camera = s.createObject("VehicleCamera")->addComponent<VehicleCamera>();
        camera->target = bike;
    });
    engine.loadSceneNow("Race");
    BodyPoses poses;
    std::vector<Vec3> offsets;
    for (int f = 0; f < 432; ++f) {
        engine.frame(1.f / 144.f);
        const Vec3 stepped = bike->transform().position();
        {
            const PlacedBodies drawn(poses, *engine.scene(), engine.time());
            if (f >= 288) offsets.push_back(bike->transform().position() - camera->transform().position());
        }
        EXPECT_EQ(bike->transform().position(), stepped) << "the stepped pose is put back, frame " << f;
    }
    for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_LT(glm::distance(offsets[i], offsets[0]), 0.01f) << i;
}

}  // namespace
}  // namespace dl::fe
