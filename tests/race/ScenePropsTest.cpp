// The scenery props: an object that hides itself after a delay, a scrolling
// texture, and spinning objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Fixture.h"
#include "platform/engine/Renderer.h"
#include "race/Animationtexture.h"
#include "race/CloseObts.h"
#include "race/RotateSceneObject.h"

namespace dl {
namespace {

// --- CloseObts ---

TEST(CloseObts, HidesItsObjectTimeSecondsAfterItStarts) {
    const std::pair<int, double> cases[] = {{4, 4.0}, {1, 1.0}, {0, 0.0}};
    for (auto [time, hidesAt] : cases) {
        SCOPED_TRACE(time);
        test::Bench bench;
        GameObject* gantry = nullptr;
        // The init-capture copies the structured binding, which a lambda in C++17 cannot capture
        // directly.
        bench.load("Race", [&, time = time](Scene& s) {
            gantry = s.createObject("StartGantry");
            gantry->addComponent<CloseObts>()->time = time;
        });
        // With a delay of 0 there is no earlier moment at which the object must still be visible,
        // so only the check after 0.2 s applies.
        if (hidesAt > 0.0) {
            // The two checks sit 0.1 s either side of the due time: for 4 s, visible at 3.9 and
            // hidden at 4.1.
            bench.seconds(hidesAt - 0.1);
            EXPECT_TRUE(gantry->activeSelf());
        }
        bench.seconds(0.2);
        EXPECT_FALSE(gantry->activeSelf());
    }
}

TEST(CloseObts, DefaultsToFourSecondsCountedFromItsOwnStart) {
    test::Bench bench;
    GameObject* gantry = nullptr;
    bench.load("Race", [&](Scene& s) {
        gantry = s.createObject("StartGantry");
        // Switched off before the component is added, so the component cannot start during the
        // load.
        gantry->setActive(false);
        gantry->addComponent<CloseObts>();
    });
    // Well past the default four seconds: a delay counted from the load would have run out before
    // the gantry is switched on. Counted from its start, it hides between 13.9 and 14.1 s of scene
    // time.
    bench.seconds(10.0);
    gantry->setActive(true);  // starts now
    bench.seconds(3.9);
    EXPECT_TRUE(gantry->activeSelf());
    bench.seconds(0.2);
    EXPECT_FALSE(gantry->activeSelf());
}

// --- Animationtexture ---

struct Screen {
    Renderer* renderer = nullptr;
    Animationtexture* scroll = nullptr;
    Material* own = nullptr;

    void build(Scene& s) {
        GameObject* o = s.createObject("Billboard");
        renderer = o->addComponent<Renderer>();
        own = s.createMaterial("ScreenInstance");
        // The second material is there to show that only the first one scrolls.
        renderer->materials = {own, s.createMaterial("Frame")};
        scroll = o->addComponent<Animationtexture>();
    }
    // The offset the texture really has, which can lag behind the component's own sum.
    Vec2 shown() const { return own->textureOffset("_MainTex"); }
    // Reads the running sum through the component's field list, which holds pointers to the
    // members. The name uvOffset and the type Vec2 must match the component, or the lookup fails.
    Vec2 summed() const {
        Fields f;
        scroll->fields(f);
        return *std::get<Vec2*>(f.find("uvOffset")->value);
    }
};

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST(Animationtexture, DefaultSpeedScrollsTheFirstMaterialToMinusOneAfterTwoSeconds) {
    test::Bench bench;
    Screen screen;
    bench.load("Race", [&](Scene& s) { screen.build(s); });
    // The default speed is -0.5 per second along x, so two seconds give -1 and six give -3.
    bench.seconds(2.0);
    expectNear(screen.shown(), {-1.f, 0.f});
    expectNear(screen.renderer->materials[1]->textureOffset("_MainTex"), {0.f, 0.f});

    bench.seconds(4.0);  // never wrapped
    expectNear(screen.shown(), {-3.f, 0.f});
}

TEST(Animationtexture, FollowsGameTimeAndItsOwnSpeed) {
    test::Bench bench;
    Screen screen;
    bench.load("Race", [&](Scene& s) {
        screen.build(s);
        screen.scroll->Animationspeed = {0.f, -0.2f};
    });
    // At half time scale two seconds of running are one second of game time, so -0.2 per second
    // moves the texture by -0.2 and not -0.4.
    bench.engine->setTimeScale(0.5f);
    bench.seconds(2.0);
    expectNear(screen.shown(), {0.f, -0.2f});
}

TEST(Animationtexture, WhileTheRendererIsOffTheOffsetGrowsAndTheTextureJumpsOnReturn) {
    test::Bench bench;
    Screen screen;
    bench.load("Race", [&](Scene& s) { screen.build(s); });
    bench.seconds(1.0);
    screen.renderer->setEnabled(false);
    bench.seconds(1.0);
    // The texture stays where it was when the renderer went off, while the sum has gone on to -1.
    expectNear(screen.shown(), {-0.5f, 0.f});
    expectNear(screen.summed(), {-1.f, 0.f});

    screen.renderer->setEnabled(true);
    // One frame is enough to catch up: the sum of -1 plus 0.1 s at -0.5 gives -1.05, written to
    // the texture in one jump.
    bench.frames(1, 0.1f);
    expectNear(screen.shown(), {-1.05f, 0.f});
}

TEST(Animationtexture, AnObjectWithoutAMaterialOnlyCountsItsOffset) {
    test::Bench bench;
    Animationtexture* bare = nullptr;
    Animationtexture* noMaterial = nullptr;
    bench.load("Race", [&](Scene& s) {
        // Two ways of having nothing to scroll: no renderer at all, and below it a renderer with
        // an empty material list. Both must go on counting: ten frames of 0.1 s give -0.5.
        bare = s.createObject("Bare")->addComponent<Animationtexture>();
        GameObject* o = s.createObject("NoMaterial");
        o->addComponent<Renderer>();
        noMaterial = o->addComponent<Animationtexture>();
    });
    bench.frames(10, 0.1f);
    for (Animationtexture* a : {bare, noMaterial}) {
        Fields f;
        a->fields(f);
        expectNear(*std::get<Vec2*>(f.find("uvOffset")->value), {-0.5f, 0.f});
    }
}

// --- RotateSceneObject ---

float degreesBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN; the clamp prevents that.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
}

TEST(RotateSceneObject, TurnsEveryPhysicsStepAboutTheWorldAxesOrItsOwnUp) {
    struct Case {
        const char* what;
        bool local;
        Vec3 speeds;
        int steps;
        Vec3 axis;      // world axis of the turn
        float degrees;  // total turn
    };
    // World speeds are degrees per second: 90 * 0.02 s = 1.8 degrees a step, 90 degrees after 50
    // steps. In local mode only the x speed counts, in radians per second about the object's up
    // axis: 1.5 * 0.02 * 10 = 0.3 radians.
    const Case cases[] = {
        {"world yaw, one step", false, {0, 90, 0}, 1, kUp, 1.8f},
        {"world yaw, one second", false, {0, 90, 0}, 50, kUp, 90.f},
        {"world pitch", false, {90, 0, 0}, 10, kRight, 18.f},
        {"own up, radians", true, {1.5f, 0, 0}, 10, kUp, glm::degrees(0.3f)},
        {"own up ignores y and z", true, {1.5f, 90, 45}, 10, kUp, glm::degrees(0.3f)},
        {"own up, nothing set", true, {0, 90, 45}, 10, kUp, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Bench bench;
        GameObject* spinner = nullptr;
        bench.load("Race", [&](Scene& s) {
            spinner = s.createObject("Spinner");
            auto* r = spinner->addComponent<RotateSceneObject>();
            r->local = c.local;
            r->rot_speed_x = c.speeds.x;
            r->rot_speed_y = c.speeds.y;
            r->rot_speed_z = c.speeds.z;
        });
        // Each frame lasts exactly one physics step of 0.02 s, so the frame count is the step
        // count.
        bench.frames(c.steps, 0.02f);
        const Vec3 wantForward = glm::angleAxis(glm::radians(c.degrees), c.axis) * kForward;
        EXPECT_LT(degreesBetween(spinner->transform().forward(), wantForward), 0.01f);
        // Forward alone would miss a roll about the forward axis, so the up direction is checked
        // as well.
        const Vec3 wantUp = glm::angleAxis(glm::radians(c.degrees), c.axis) * kUp;
        EXPECT_LT(degreesBetween(spinner->transform().up(), wantUp), 0.01f);
    }
}

TEST(RotateSceneObject, TurnsPerPhysicsStepNotPerFrame) {
    test::Bench bench;
    GameObject* coin = nullptr;
    bench.load("Race", [&](Scene& s) {
        coin = s.createObject("Coin");
        coin->addComponent<RotateSceneObject>()->rot_speed_y = 180.f;
    });
    EXPECT_EQ(coin->transform().forward(), kForward);  // nothing on start
    bench.frames(3, 0.01f);                            // one physics step in three frames
    // One step turns 180 * 0.02 = 3.6 degrees; turning by frame time would give 5.4 over the 0.03
    // s.
    EXPECT_NEAR(degreesBetween(coin->transform().forward(), kForward), 3.6f, 0.01f);
}

}  // namespace
}  // namespace dl
