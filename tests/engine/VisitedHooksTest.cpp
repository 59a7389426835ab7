// Which components the frame loop visits, and the kept answer to "active in
// the hierarchy" it reads on every visit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"

namespace dl {
namespace {

// The current test's log, or null between tests. It lies in the unnamed namespace, so it stays
// separate from the pointer of the same name in EngineTest.cpp.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

// Every frame and after it; an optional action runs inside its update.
class Frames : public Component {
public:
    std::string_view typeName() const override { return "Frames"; }
    std::string label = "f";
    // Lets a test change the scene while the frame loop is in the middle of its update pass. Empty
    // by default, and then only the trace is made.
    std::function<void()> onUpdate;
    void update() override {
        trace(label + ".update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { trace(label + ".late"); }
};

// Physics steps only.
class Steps : public Component {
public:
    std::string_view typeName() const override { return "Steps"; }
    std::string label = "s";
    void fixedUpdate() override { trace(label + ".fixed"); }
};

// A second level of class: the hook it inherits is still a real one.
class StepsToo : public Steps {
public:
    // Overrides no hook itself, so a check that looked only at this class's own members would
    // wrongly leave it out of the physics pass.
    std::string_view typeName() const override { return "StepsToo"; }
};

// No per-frame behaviour at all.
class Quiet : public Component {
public:
    std::string_view typeName() const override { return "Quiet"; }
};

class VisitedHooksTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &log; }
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> log;
    test::Bench bench;
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // Object and component get the same label, so findByName("b") leads to the component whose
    // lines begin with "b". It needs a class with a label, which is why Quiet is added by hand.
    template <class T>
    T* add(Scene& s, const std::string& label, GameObject* parent = nullptr) {
        T* c = s.createObject(label, parent)->addComponent<T>();
        c->label = label;
        return c;
    }
};

TEST_F(VisitedHooksTest, OnlyClassesWithAHookAreVisitedForItAndTheOrderIsSceneOrder) {
    Quiet* quiet = nullptr;
    StepsToo* too = nullptr;
    // The kinds are mixed so that the order shows: each pass has to pick its own components out of
    // the list and still keep them in the order they were made.
    bench.load("S", [&](Scene& s) {
        add<Frames>(s, "a");
        quiet = s.createObject("q")->addComponent<Quiet>();
        add<Steps>(s, "b");
        too = add<StepsToo>(s, "c");
        add<Frames>(s, "d");
    });
    // One 0.02 s frame is one physics step, then the frame's hooks.
    const std::vector<std::string> frame = {"b.fixed", "c.fixed", "a.update", "d.update", "a.late", "d.late"};
    bench.frames(1, 0.02f);
    EXPECT_EQ(take(), frame);
    // Asked after a frame has run. Quiet overrides none of the three hooks, while StepsToo below
    // counts as having the fixedUpdate it inherits and nothing more.
    EXPECT_FALSE(quiet->mayHave(Component::kUpdate));
    EXPECT_FALSE(quiet->mayHave(Component::kFixedUpdate));
    EXPECT_FALSE(quiet->mayHave(Component::kLateUpdate));
    EXPECT_TRUE(too->mayHave(Component::kFixedUpdate));
    EXPECT_FALSE(too->mayHave(Component::kUpdate));
    // The lists once trimmed give the same calls in the same order.
    bench.frames(2, 0.02f);
    // The expected log is the single frame's list twice over, so a component lost or moved after
    // the first pass would show.
    std::vector<std::string> two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(take(), two);
}

TEST_F(VisitedHooksTest, AComponentAddedMidFrameIsCreatedAtOnceAndVisitedFromTheNextFrame) {
    Frames* a = nullptr;
    bench.load("S", [&](Scene& s) {
        a = add<Frames>(s, "a");
        add<Frames>(s, "b");
    });
    bench.frames(1, 0.01f);
    take();
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        // Adds an object to the scene while the loop is walking its components, so the pass must
        // withstand the list growing under it.
        add<Frames>(*bench.engine->scene(), "late");
        // Onto an object the pass has already visited, and onto one it has not.
        a->gameObject().addComponent<Steps>()->label = "as";
        // Its turn is still to come in this pass. Quiet traces nothing; what counts is that b's
        // own update still runs exactly once.
        bench.engine->scene()->findByName("b")->addComponent<Quiet>();
    };
    bench.frames(1, 0.01f);
    // The newcomer gets neither update nor the late hook in this frame, although the late pass
    // begins after it was added.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
    bench.frames(1, 0.02f);
    // A 0.02 s frame brings a physics step, so the Steps added to a is heard too. The object made
    // last is visited last in both passes.
    EXPECT_EQ(take(), (std::vector<std::string>{"as.fixed", "a.update", "b.update", "late.update", "a.late", "b.late",
                                                "late.late"}));
}

TEST_F(VisitedHooksTest, AReactivatedObjectIsVisitedAgainInItsPlace) {
    Frames* a = nullptr;
    bench.load("S", [&](Scene& s) {
        a = add<Frames>(s, "a");
        add<Frames>(s, "b");
        add<Frames>(s, "c");
    });
    GameObject& b = *bench.engine->scene()->findByName("b");
    bench.frames(1, 0.01f);
    take();
    // Done between frames, unlike the last case of this test, where the switch happens inside the
    // update pass.
    b.setActive(false);
    bench.frames(1, 0.01f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late"}));
    b.setActive(true);
    bench.frames(1, 0.01f);
    // Back between a and c, not at the end: switching an object off and on does not cost it its
    // place.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}));
    // Switched off by an earlier component during the pass: skipped in it.
    a->onUpdate = [&] { b.setActive(false); };
    bench.frames(1, 0.01f);
    // Having been switched off in the update pass, b misses the late pass of the same frame as
    // well.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late"}));
}

TEST(ActiveInHierarchy, FollowsEveryChangeAboveAnObject) {
    test::Bench bench;
    // Starts from an empty scene; the objects are made afterwards, so the changes reach a scene
    // that is already running.
    Scene& s = bench.load("S", [](Scene&) {});
    GameObject* root = s.createObject("root");
    GameObject* mid = s.createObject("mid", root);
    GameObject* leaf = s.createObject("leaf", mid);
    GameObject* other = s.createObject("other");
    // One change and what mid and leaf must then answer. The rows build on each other: each starts
    // from the state the one before left, so they cannot be reordered or dropped alone. With root
    // on again, for example, leaf still answers false because an earlier row switched leaf itself
    // off.
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool mid, leaf;
    };
    // clang-format off
    const Case cases[] = {
        {"root off",               [&] { root->setActive(false); },    false, false},
        {"leaf off under it",      [&] { leaf->setActive(false); },    false, false},
        {"root on, leaf still off",[&] { root->setActive(true); },     true,  false},
        {"leaf on",                [&] { leaf->setActive(true); },     true,  true},
        {"other off",              [&] { other->setActive(false); },   true,  true},
        {"mid moved under other",  [&] { mid->setParent(other); },     false, false},
        {"other on",               [&] { other->setActive(true); },    true,  true},
        {"mid off",                [&] { mid->setActive(false); },     false, false},
        {"leaf moved to the top",  [&] { leaf->setParent(nullptr); },  false, true},
        {"leaf back under mid",    [&] { leaf->setParent(mid); },      false, false},
        {"mid on",                 [&] { mid->setActive(true); },      true,  true},
        {"other destroyed",        [&] { s.destroy(other); },          false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        c.apply();
        // Both are read straight after the change with no frame in between, so a kept answer must
        // be renewed by the change itself. That holds for the last row too, where destroying other
        // must turn off mid and leaf below it at once.
        EXPECT_EQ(mid->activeInHierarchy(), c.mid) << c.change;
        EXPECT_EQ(leaf->activeInHierarchy(), c.leaf) << c.change;
    }
}

}  // namespace
}  // namespace dl
