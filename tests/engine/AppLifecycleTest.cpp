// The app's lifecycle as the game hears it: the host's word that the app
// went to the background or came back, and that its window lost or won
// back the focus, reaches the components that are alive, in scene order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/engine/GameObject.h"

namespace dl {
namespace {

// Checks lifecycle delivery by having listeners write to one shared log. Each listener appends its
// label and a suffix for the word it heard, so comparing the whole vector checks who was called,
// in what order and how often. A test builds its scene through the bench, sends words to the
// engine, then takes the log, which empties it for the next check.
class Listener : public Component {
public:
    std::string_view typeName() const override { return "Listener"; }
    // Borrowed from the fixture or the test; set it before any word goes out, since both handlers
    // dereference it unchecked.
    std::vector<std::string>* heard = nullptr;
    std::string label;
    void applicationPause(bool paused) override { heard->push_back(label + (paused ? ".paused" : ".back")); }
    void applicationFocus(bool focused) override { heard->push_back(label + (focused ? ".focus" : ".away")); }
};

class AppLifecycleTest : public ::testing::Test {
protected:
    test::Bench bench;
    std::vector<std::string> heard;
    Listener* add(Scene& s, const char* label, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = s.createObject(label, parent);
        // Set before the component is added, so with active false the listener joins an object
        // that is already inactive.
        o->setActive(active);
        auto* l = o->addComponent<Listener>();
        l->heard = &heard;
        l->label = label;
        return l;
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

TEST_F(AppLifecycleTest, LiveComponentsHearInSceneOrderAtOnceEvenBeforeTheFirstFrame) {
    Listener* off = nullptr;
    GameObject* shut = nullptr;
    bench.load("S", [&](Scene& s) {
        add(s, "a");
        off = add(s, "off");
        off->setEnabled(false);
        shut = s.createObject("shut");
        shut->setActive(false);
        // Active itself but under an inactive parent, so it stays silent until "shut" is switched
        // on.
        add(s, "under", shut);
        // Never switched on, so it is missing from both expected lists.
        add(s, "asleep", nullptr, false);
        add(s, "b");
    });
    // Created but not started yet: a phone may send the app away at once.
    bench.engine->applicationPause(true);
    bench.engine->applicationFocus(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.paused", "b.paused", "a.away", "b.away"}));

    bench.frames(1);
    off->setEnabled(true);
    shut->setActive(true);
    bench.engine->applicationFocus(true);
    bench.engine->applicationPause(false);
    // The two woken listeners appear at their places in the scene, not after those that were live
    // earlier.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.focus", "off.focus", "under.focus", "b.focus", "a.back", "off.back",
                                                "under.back", "b.back"}));
}

TEST_F(AppLifecycleTest, AComponentMadeWhileTheWordGoesRoundHearsTheNextOne) {
    class Maker : public Listener {
    public:
        void applicationPause(bool paused) override {
            Listener::applicationPause(paused);
            if (!made) made = scene().createObject("late");
            // True on the first word only: "late" gets one listener, and the second word finds it
            // there and adds none.
            if (made->components().empty()) {
                auto* l = made->addComponent<Listener>();
                l->heard = heard;
                l->label = "late";
            }
        }
        GameObject* made = nullptr;
    };
    bench.load("S", [&](Scene& s) {
        auto* m = s.createObject("maker")->addComponent<Maker>();
        m->heard = &heard;
        m->label = "maker";
    });
    bench.engine->applicationPause(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"maker.paused"}));
    bench.engine->applicationPause(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"maker.back", "late.back"}));
}

TEST_F(AppLifecycleTest, WithNoSceneNothingHappens) {
    bench.engine->applicationPause(true);
    bench.engine->applicationFocus(false);
    // No load came before, and neither call may bring a scene into being.
    EXPECT_EQ(bench.engine->scene(), nullptr);
}

}  // namespace
}  // namespace dl
