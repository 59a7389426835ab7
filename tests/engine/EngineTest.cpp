// The engine's lifecycle, frame order, delayed calls, routines and lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/engine/Widgets.h"

namespace dl {
namespace {

// Where this file's components report. The engine creates and calls them, so they have no link to
// the fixture and reach its log through this pointer. It is null except while an EngineTest runs,
// and trace() then drops the line.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

// Records every hook it receives.
class Probe : public Component {
public:
    std::string_view typeName() const override { return "Probe"; }
    std::string label = "p";
    void created() override { trace(label + ".created"); }
    void start() override { trace(label + ".start"); }
    void update() override { trace(label + ".update"); }
    void lateUpdate() override { trace(label + ".late"); }
    void fixedUpdate() override { trace(label + ".fixed"); }
    void onTriggerEnter(GameObject& o) override { trace(label + ".enter:" + o.name()); }
    void Ping() { trace(label + ".Ping"); }
    // Made to be run as a delayed call itself, so that the Ping it asks for with no delay is
    // requested while due calls are being run.
    void Again() {
        trace(label + ".Again");
        invoke("Ping", 0.f);
    }
    // Puts its argument in the log, which shows what each caller passes: 0 from a delayed call,
    // the fixed 7 from a button's binding, the new value from a slider.
    void Count(int n) { trace(label + ".Count" + std::to_string(n)); }
    // These names are the only ones invoke() and a Binding can reach on a Probe; the hooks and
    // waits() are not listed. The table is static because the caller goes on reading it after the
    // return.
    Operations operations() const override {
        static const Operation t[] = {op<&Probe::Ping>("Ping"), op<&Probe::Again>("Again"),
                                      op<&Probe::Count>("Count")};
        return t;
    }
    // One log line between every two waits, so a test can tell from the log how far the routine
    // has come and in which part of a frame it was resumed.
    Routine waits() {
        trace(label + ".r0");
        co_await WaitForSeconds{1.f};
        trace(label + ".r1");
        co_await NextFrame{};
        trace(label + ".r2");
        co_await WaitForEndOfFrame{};
        trace(label + ".r3");
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &log; }
    // Runs before the members are destroyed, so nothing can be traced into the log while the bench
    // goes down.
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> log;
    test::Bench bench;
    // Hands over the log and leaves it empty, so each expectation sees just what happened since
    // the previous take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(EngineTest, InactiveObjectIsCreatedWhenFirstSwitchedOnAndStartsBeforeItsFirstFrame) {
    Probe* inner = nullptr;
    bench.load("S", [&](Scene& s) {
        s.createObject("a")->addComponent<Probe>()->label = "a";
        GameObject* parent = s.createObject("parent");
        parent->setActive(false);
        // The new object is itself switched on; only its parent is off. That is enough to hold
        // back its created hook during the load.
        inner = s.createObject("b", parent)->addComponent<Probe>();
        inner->label = "b";
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"a.created"}));
    // This frame and the later one of 0.005 s add up to 0.015 s, less than one physics step of
    // 0.02 s, so no fixed line gets into the exact lists.
    bench.frames(1, 0.01f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.update", "a.late"}));

    // Switching the parent on creates the child at once; it starts next frame.
    bench.engine->scene()->findByName("parent")->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.created"}));
    EXPECT_TRUE(inner->gameObject().activeInHierarchy());
    bench.frames(1, 0.005f);
    // The newcomer's start comes before any update of the frame, and every update comes before the
    // first late hook.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTimeAtFiftyPerSecond) {
    bench.load("S", [](Scene& s) { s.createObject("a")->addComponent<Probe>(); });
    auto fixedSteps = [&] {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Going through take() also clears the
        // log, so each count covers only the frames since the last one.
        for (auto& l : take()) n += l == "p.fixed";
        return n;
    };
    // Sixty frames make one second, and 1 / 0.02 is 50 steps, though no single frame is a whole
    // number of steps long. The remainder has to carry from frame to frame for this to come out.
    bench.frames(60, 1.f / 60.f);
    EXPECT_EQ(fixedSteps(), 50);
    bench.frames(10, 0.02f);
    EXPECT_EQ(fixedSteps(), 10);
    // One real second is now 0.001 s of scaled time, far short of a step, so physics stands still
    // while frames go on with a delta of 1/60000 s.
    bench.engine->setTimeScale(0.001f);
    bench.frames(60, 1.f / 60.f);
    EXPECT_EQ(fixedSteps(), 0);
    EXPECT_NEAR(bench.engine->time().deltaTime, 1.f / 60000.f, 1e-9);
}

// A long frame (a stall, a dragged window, a debugger stop) simulates at most
// a third of a second of scaled time, so it cannot set off a burst of physics
// steps; the unscaled clock still sees the whole real span.
TEST_F(EngineTest, LongFrameSimulatesAtMostAThirdOfASecond) {
    bench.load("S", [](Scene& s) { s.createObject("a")->addComponent<Probe>(); });
    struct Case {
        float realDt, timeScale, simulated;
        int fixedSteps;
    };
    // The step count is the simulated span divided by 0.02 s and rounded down: 1/3 s gives 16.67,
    // so 16, and 0.25 s gives 12.5, so 12. In the third row 0.25 s at double speed would be 0.5 s,
    // which the cap cuts to 1/3 s.
    const Case cases[] = {
        {5.f, 1.f, 1.f / 3.f, 16},    // a stall: capped
        {0.3f, 1.f, 0.3f, 15},        // just under the cap: whole
        {0.25f, 2.f, 1.f / 3.f, 16},  // the cap is on the scaled span
        {1.f, 0.25f, 0.25f, 12},      // slow motion keeps a long real frame whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.realDt << " s at scale " << c.timeScale);
        bench.engine->setTimeScale(c.timeScale);
        // Drops the previous case's steps, which would otherwise be counted in this one.
        take();
        // A copy, not a reference: the frame moves the engine's clock on, and the differences
        // below need the old values.
        const Time before = bench.engine->time();
        bench.frames(1, c.realDt);
        const Time& after = bench.engine->time();
        EXPECT_NEAR(after.deltaTime, c.simulated, 1e-6);
        EXPECT_NEAR(after.time - before.time, c.simulated, 1e-6);
        EXPECT_FLOAT_EQ(after.unscaledDeltaTime, c.realDt);
        EXPECT_NEAR(after.realtimeSinceStartup - before.realtimeSinceStartup, c.realDt, 1e-6);
        // The steps' leftover from the frame before may add one.
        int steps = 0;
        for (auto& l : take()) steps += l == "p.fixed";
        EXPECT_NEAR(steps, c.fixedSteps, 1);
    }
}

TEST_F(EngineTest, DelayedCallsRunInDueOrderThenInOrderMadeAndUnknownNamesAreLogged) {
    Probe* p = nullptr;
    bench.load("S", [&](Scene& s) { p = s.createObject("a")->addComponent<Probe>(); });
    // Gets the first frame over with, so that created and start are out of the log before the
    // calls are made.
    bench.frames(1);
    take();
    // Asked for out of due order on purpose. Ping and Count are due at the same moment, so only
    // the order of the requests can put Ping first.
    p->invoke("Again", 0.5f);
    p->invoke("Ping", 0.2f);
    p->invoke("Count", 0.2f);
    p->invoke("Nope", 0.1f);
    // No frame has run since the request, so the unknown name is reported by invoke() itself and
    // not when the call would have been due.
    EXPECT_TRUE(bench.engine->log().contains("Invoke: Probe has no operation \"Nope\""));
    bench.seconds(0.25);
    auto seen = take();
    // The hooks' lines depend on how many frames the span takes, so they are removed before the
    // exact comparison.
    std::erase(seen, "p.update");
    std::erase(seen, "p.late");
    std::erase(seen, "p.fixed");
    EXPECT_EQ(seen, (std::vector<std::string>{"p.Ping", "p.Count0"}));
    // A call made by a delayed call waits for the next frame.
    bench.seconds(0.26);
    seen = take();
    std::erase_if(seen, [](auto& s) { return s != "p.Again" && s != "p.Ping"; });
    // At 0.51 s in all, Again has come due, and the Ping it requested follows it. The earlier Ping
    // is not repeated: a delayed call runs once.
    EXPECT_EQ(seen, (std::vector<std::string>{"p.Again", "p.Ping"}));
}

TEST_F(EngineTest, CallsAndRoutinesOfADestroyedOwnerAreDropped) {
    Probe* p = nullptr;
    bench.load("S", [&](Scene& s) { p = s.createObject("a")->addComponent<Probe>(); });
    p->invoke("Ping", 0.1f);
    p->startRoutine(p->waits());
    // At this point a delayed call is pending and the routine is parked in its one-second wait, so
    // both kinds of unfinished work lose their owner.
    bench.engine->scene()->destroy(&p->gameObject());
    bench.frames(120);
    for (auto& l : take()) {
        EXPECT_NE(l, "p.Ping");
        EXPECT_NE(l, "p.r1");
    }
    EXPECT_EQ(bench.engine->scene()->findByName("a"), nullptr);
    // The routine is gone from the scene's count, not merely left suspended for ever.
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), 0u);
}

TEST_F(EngineTest, RoutineWaitsScaledSecondsThenNextFrameThenEndOfFrame) {
    Probe* p = nullptr;
    bench.load("S", [&](Scene& s) { p = s.createObject("a")->addComponent<Probe>(); });
    p->startRoutine(p->waits());
    // The body runs up to its first wait before startRoutine() returns; no frame has been run yet.
    EXPECT_EQ(take(), (std::vector<std::string>{"p.created", "p.r0"}));
    // 59/60 s is still short of the one-second wait; the sixtieth frame completes it.
    bench.frames(59, 1.f / 60.f);
    for (auto& l : take()) EXPECT_NE(l, "p.r1");
    bench.frames(1, 1.f / 60.f);
    auto f60 = take();
    EXPECT_NE(std::find(f60.begin(), f60.end(), "p.r1"), f60.end());
    // NextFrame must not resume in the frame that reached it, even though that frame is still
    // going on.
    EXPECT_EQ(std::find(f60.begin(), f60.end(), "p.r2"), f60.end());
    bench.frames(1, 1.f / 60.f);
    auto f61 = take();
    // r2 after the frame's updates, r3 after its late hooks.
    auto at = [&](const char* s) { return std::find(f61.begin(), f61.end(), s) - f61.begin(); };
    EXPECT_LT(at("p.update"), at("p.r2"));
    EXPECT_LT(at("p.late"), at("p.r3"));
    EXPECT_EQ(bench.engine->scene()->runningRoutines(), 0u);
}

TEST_F(EngineTest, SceneLoadWaitsForTheEndOfTheFrameAndDropsPendingCalls) {
    Probe* p = nullptr;
    bench.engine->registerScene("Other", [](Scene& s) { s.createObject("o")->addComponent<Probe>()->label = "o"; });
    bench.load("S", [&](Scene& s) { p = s.createObject("a")->addComponent<Probe>(); });
    p->invoke("Ping", 1.f);
    bench.engine->loadScene("Other");
    // The request alone changes nothing: the code that asked for the new scene can finish its
    // frame in the old one.
    EXPECT_EQ(bench.engine->scene()->name(), "S");
    bench.frames(1);
    EXPECT_EQ(bench.engine->scene()->name(), "Other");
    take();
    bench.frames(120);
    for (auto& l : take()) EXPECT_NE(l, "p.Ping");
    // A name that was never registered leaves no load pending, so the next frame has nothing to
    // switch to.
    bench.engine->loadScene("Missing");
    EXPECT_FALSE(bench.engine->pendingScene());
    EXPECT_TRUE(bench.engine->log().contains("Scene 'Missing' is not registered; nothing was loaded"));
}

TEST_F(EngineTest, LookupsSeeOnlyObjectsActiveInTheHierarchy) {
    bench.load("S", [](Scene& s) {
        GameObject* off = s.createObject("offTrack");
        off->setActive(false);
        // Switched on itself but under an object that is off. It is made before finish2, so a
        // lookup that ignored the parent would meet it first.
        GameObject* f1 = s.createObject("finish1", off);
        f1->setTag("Finish");
        f1->addComponent<Probe>();
        GameObject* f2 = s.createObject("finish2");
        f2->setTag("Finish");
        f2->addComponent<Probe>();
    });
    Scene& s = *bench.engine->scene();
    EXPECT_EQ(s.findWithTag("Finish")->name(), "finish2");
    EXPECT_EQ(s.findObjectOfType<Probe>()->gameObject().name(), "finish2");
    EXPECT_EQ(s.findObjectsOfType<Probe>().size(), 1u);
    s.findByName("finish2")->setActive(false);
    EXPECT_EQ(s.findWithTag("Finish"), nullptr);
    // With both finish objects now inactive, this lookup still answers, and with the first one
    // made.
    EXPECT_EQ(s.findByTagAny("Finish")->name(), "finish1");
}

TEST_F(EngineTest, TriggerContactReachesTheTriggerBeforeTheEnteringObject) {
    bench.load("S", [](Scene& s) {
        s.createObject("car")->addComponent<Probe>()->label = "car";
        s.createObject("line")->addComponent<Probe>()->label = "line";
    });
    take();
    Scene& s = *bench.engine->scene();
    // The entering object is given first and the trigger second; true means enter. The contact is
    // only queued here and the hooks run in the next frame. The car was made first, so the
    // expected order is not just scene order.
    bench.engine->queueTrigger(*s.findByName("car"), *s.findByName("line"), true);
    bench.frames(1, 0.02f);
    auto seen = take();
    std::erase_if(seen, [](auto& l) { return l.find(".enter:") == std::string::npos; });
    EXPECT_EQ(seen, (std::vector<std::string>{"line.enter:car", "car.enter:line"}));
}

TEST_F(EngineTest, ButtonClicksOnlyWhenInteractableAndActive) {
    Button* b = nullptr;
    bench.load("S", [&](Scene& s) {
        auto* p = s.createObject("a")->addComponent<Probe>();
        b = s.createObject("btn")->addComponent<Button>();
        // The bound 7 is the argument Count receives on a click.
        b->onClick = Binding{p, "Count", 7};
    });
    take();
    EXPECT_TRUE(b->click());
    b->interactable = false;
    EXPECT_FALSE(b->click());
    b->interactable = true;
    b->gameObject().setActive(false);
    EXPECT_FALSE(b->click());
    // One line for three clicks: a refused click returns false and does not reach the binding.
    EXPECT_EQ(take(), (std::vector<std::string>{"p.Count7"}));
}

TEST_F(EngineTest, SliderClampsRoundsAndTellsItsBindingOnlyOnAChange) {
    Slider* sl = nullptr;
    bench.load("S", [&](Scene& s) {
        auto* p = s.createObject("a")->addComponent<Probe>();
        sl = s.createObject("quality")->addComponent<Slider>();
        sl->minValue = 0;
        sl->maxValue = 4;
        sl->wholeNumbers = true;
        // With no fixed argument, the binding passes on the slider's new value.
        sl->onValueChanged = Binding{p, "Count", std::nullopt};
    });
    take();
    // Rounds to 3 and is reported. Later 9 is clamped to the maximum, 4, and reported too, while
    // the silent set to 1 changes the value without a call.
    sl->setValue(2.6f);
    sl->setValue(3.2f);  // rounds to 3 again: no change
    sl->setValue(9.f);
    sl->setValueWithoutNotify(1.f);
    EXPECT_EQ(sl->value(), 1.f);
    EXPECT_EQ(take(), (std::vector<std::string>{"p.Count3", "p.Count4"}));
}

TEST(Transform, ChildFollowsParentAndWorldPointsConvertBothWays) {
    test::Bench bench;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    bench.load("S", [&](Scene& s) {
        parent = s.createObject("parent");
        child = s.createObject("child", parent);
    });
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    // Turned 90 degrees, the parent's forward points along world x, so 2 ahead of a parent at x =
    // 10 is x = 12, z = 0.
    child->transform().setLocalPosition({0, 0, 2});
    const Vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 12.f, 1e-4);
    EXPECT_NEAR(world.z, 0.f, 1e-4);
    const Vec3 back = parent->transform().inverseTransformPoint(world);
    EXPECT_NEAR(back.z, 2.f, 1e-4);
    EXPECT_NEAR(glm::dot(parent->transform().forward(), Vec3{1, 0, 0}), 1.f, 1e-4);

    // Turning 1.8 degrees a step about the world vertical, fifty times.
    for (int i = 0; i < 50; ++i) parent->transform().rotate({0, 1.8f, 0}, Space::World);
    // The 90 degrees set above plus 50 times 1.8 make 180. The tolerance is wider than before
    // because fifty small turns add up their rounding.
    EXPECT_NEAR(parent->transform().eulerAngles().y, 180.f, 1e-2);
}

}  // namespace
}  // namespace dl
