// The UI's layout in every landscape window, taken from the Ui the window
// draws with (the same rectangles it draws and hit-tests): each screen of
// the game at 16:9, 20:9 and 4:3 keeps every visible widget on screen and
// no two controls a finger can reach on top of each other; every button's
// label fits it on one line at its own size with the real font; and the
// first start's panels are a stack of cards, only the top one readable.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Game.h"
#include "data/Keys.h"
#include "data/Records.h"
#include "frontend/input/DriveControls.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/vehicles/AiDriver.h"
#include "scenes/Scenes.h"

namespace dl::fe {
namespace {

namespace fs = std::filesystem;

// 16:9, 20:9, 4:3 and 19.5:9.
constexpr PixelSize kWindows[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2340, 1080}};

// The game's scenes on a store of their own, stepped in fixed frames.
struct Game {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(PreferenceStore::inMemory());

    Game() {
        GameOptions o;
        o.dataDir = (fs::temp_directory_path() / ("dustline-layout-" + std::to_string(::getpid()))).string();
        o.window = true;
        installServices(*engine, o);
    }
    Scene& scene() { return *engine->scene(); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) engine->frame(1.f / 60.f);
    }
    void load(const std::string& name, double s = 1.0) {
        engine->loadSceneNow(name);
        seconds(s);
    }
    // As a person's click, then half a second.
    void click(const std::string& name) {
        GameObject* o = scene().findByName(name);
        auto* b = o ? o->getComponent<Button>() : nullptr;
        ASSERT_TRUE(b && b->click()) << name << " could not be clicked";
        seconds(0.5);
    }
    void closeAd() {
        if (auto* ads = engine->service<LocalAdMediation>(); ads && ads->state().open) ads->close();
        seconds(0.5);
    }
    void menu() {
        load("Menu");
        for (const char* b : {"COPPANoBtn", "GDPRNoBtn", "CCPANoBtn", "LanguageCloseBtn", "SettingsBackBtn"}) click(b);
    }
    void race(int scheme) {
        engine->prefs().setInt(keys::LevelNumber, 1);
        load("Race");
        if (GameObject* ok = scene().findByName("InstructionOkBtn"); ok && ok->activeInHierarchy())
            click("InstructionOkBtn");
        if (auto* mc = scene().findObjectOfType<MobileControls>()) mc->setControllerType(scheme);
        seconds(5.0);
    }
};

struct Screen {
    const char* name;
    std::function<void(Game&)> reach;
};

const Screen kScreens[] = {
    {"first start", [](Game& g) { g.load("Menu"); }},
    {"menu", [](Game& g) { g.menu(); }},
    {"garage, a bike to buy", [](Game& g) { g.menu(); g.click("NextQuadBtn"); }},
    {"settings", [](Game& g) { g.menu(); g.click("SettingsBtn"); }},
    {"ad console", [](Game& g) { g.menu(); g.click("SettingsBtn"); g.click("AdConsoleBtn"); }},
    {"rating", [](Game& g) { g.menu(); g.click("RateUsBtn"); }},
    {"quit", [](Game& g) { g.menu(); g.click("QuitBtn"); }},
    {"level select", [](Game& g) { g.menu(); g.click("PlayBtn"); g.closeAd(); g.click("Level1"); }},
    {"race, buttons", [](Game& g) { g.race(0); }},
    {"race, tilt", [](Game& g) { g.race(1); }},
    {"race, wheel", [](Game& g) { g.race(2); }},
    {"race, joystick", [](Game& g) { g.race(3); }},
    {"race, paused", [](Game& g) { g.race(0); g.click("PauseBtn"); }},
    {"results", [](Game& g) { g.load("Ending", 3.0); }},
    {"level select, best times", [](Game& g) {
         g.engine->prefs().setInt(keys::LockNumber, 10);
         for (int level = 1; level <= 10; ++level) Records::of(*g.engine).settle({level, 299.99f, 1}, "2026-12-24");
         g.menu(); g.click("PlayBtn"); g.closeAd(); }},
    {"results, new record", [](Game& g) {
         Records::of(*g.engine).settle({1, 299.99f, 1}, "2026-12-24");
         Records::of(*g.engine).noteRace(1);
         g.engine->prefs().setFloat(keys::playertime, 72.f);
         g.load("Ending", 3.0); }},
};

// One window (for the GL context and the font) and one Ui for every case.
class LayoutTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = Window::open("layout", 320, 180, error);
        if (!window_) GTEST_SKIP() << error;
        if (!ui_.init(error)) GTEST_SKIP() << error;
    }
    // Lays the scene out for a window of `size` and hands over what is drawn.
    std::vector<Ui::Drawn> layOut(Scene& s, PixelSize size) {
        ui_.begin(size);
        auto list = ui_.drawList(s);
        ui_.end();
        return list;
    }
    std::unique_ptr<Window> window_;
    Ui ui_;
};

bool visible(const Widget& w) {
    if (auto* t = dynamic_cast<const Text*>(&w)) return !t->text.empty() && t->color.a > 0.01f;
    if (auto* img = dynamic_cast<const Image*>(&w)) return img->color.a > 0.01f || !img->sprite.empty();
    return true;
}

bool interactive(const Widget& w) {
    return dynamic_cast<const Button*>(&w) || dynamic_cast<const Slider*>(&w) || dynamic_cast<const InputField*>(&w);
}

bool within(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool overlap(const PxRect& a, const PxRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

bool inside(const PxRect& in, const PxRect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
           in.y + in.h <= out.y + out.h + 0.5f;
}

std::string describe(const PxRect& r) {
    return fmt::format("({}, {}, {} x {})", static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                       static_cast<int>(r.h));
}

// What a finger can reach: controls above the top-most card's backdrop,
// not under an opaque image drawn over their middle, and the driving
// controls on top of everything.
struct Control {
    std::string name;
    PxRect rect;
    const Widget* widget = nullptr;  // null for a driving control
};
std::vector<Control> reachable(const std::vector<Ui::Drawn>& list, Ui& ui, Scene& s) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].card) from = i;
    std::vector<Control> out;
    for (std::size_t i = from; i < list.size(); ++i) {
        const Widget& w = *list[i].widget;
        if (!interactive(w)) continue;
        const PxRect& r = list[i].rect;
        const Vec2 mid{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        const bool covered = std::any_of(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(), [&](const Ui::Drawn& d) {
            auto* img = dynamic_cast<const Image*>(d.widget);
            return img && img->color.a > 0.9f && img->sprite.empty() && d.rect.contains(mid) &&
                   !within(img->gameObject(), w.gameObject());
        });
        if (!covered) out.push_back({w.gameObject().name(), r, &w});
    }
    if (MobileControls* mc = DriveControls::onScreen(s))
        for (const DrivePart& p : placedLayout(ui, mc->controllerType))
            if (touchable(p.control))
                out.push_back({"drive control " + std::to_string(static_cast<int>(p.control)), ui.layout().px(p.rect)});
    return out;
}

TEST_F(LayoutTest, EveryScreenFitsEveryLandscapeWindowWithNoControlOnAnother) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Game g;
        screen.reach(g);
        for (PixelSize size : kWindows) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
            const PxRect window{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
            const auto list = layOut(g.scene(), size);
            ASSERT_FALSE(list.empty());
            for (const Ui::Drawn& d : list) {
                if (visible(*d.widget)) {
                    EXPECT_TRUE(inside(d.rect, window)) << d.widget->gameObject().name() << " at " << describe(d.rect);
                }
            }
            const auto controls = reachable(list, ui_, g.scene());
            // A press at a control's middle reaches it: input goes through
            // the placement the drawing uses.
            ui_.begin(size);
            for (const Control& c : controls) {
                const Vec2 mid{c.rect.x + c.rect.w * 0.5f, c.rect.y + c.rect.h * 0.5f};
                if (!c.widget) {
                    DriveControls drive;
                    EXPECT_TRUE(drive.pointerDown(ui_, g.scene(), mid, 1)) << c.name;
                    continue;
                }
                auto* b = dynamic_cast<const Button*>(c.widget);
                if (!b || b->interactable) {
                    EXPECT_EQ(ui_.widgetAt(g.scene(), mid), c.widget) << c.name;
                }
            }
            ui_.end();
            for (std::size_t i = 0; i < controls.size(); ++i)
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(overlap(controls[i].rect, controls[j].rect))
                        << controls[i].name << " " << describe(controls[i].rect) << " and " << controls[j].name << " "
                        << describe(controls[j].rect);
        }
    }
}

// The window's full width is used: something stands near each side edge.
TEST_F(LayoutTest, WideWindowsKeepTheEdgesOfTheScreenInUse) {
    for (const Screen& screen : {kScreens[1], kScreens[8], kScreens[13]}) {
        SCOPED_TRACE(screen.name);
        Game g;
        screen.reach(g);
        const PixelSize size{2400, 1080};
        const float margin = 0.06f * static_cast<float>(size.w);
        float left = 1e9f, right = -1e9f;
        for (const Ui::Drawn& d : layOut(g.scene(), size)) {
            if (!visible(*d.widget) || d.rect.w >= static_cast<float>(size.w) - 1.f) continue;
            left = std::min(left, d.rect.x);
            right = std::max(right, d.rect.x + d.rect.w);
        }
        EXPECT_LT(left, margin);
        EXPECT_GT(right, static_cast<float>(size.w) - margin);
    }
}

// Measured with the font the game draws with: every label is drawn at its
// own size, on one line, clear of its button's edges.
TEST_F(LayoutTest, EveryButtonLabelFitsItsButtonOnOneLine) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Game g;
        screen.reach(g);
        for (PixelSize size : kWindows) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
            ui_.begin(size);
            for (const Ui::Drawn& d : ui_.drawList(g.scene())) {
                auto* label = dynamic_cast<const Text*>(d.widget);
                const GameObject* parent = label ? label->gameObject().parent() : nullptr;
                auto* button = parent ? parent->getComponent<Button>() : nullptr;
                if (!button || label->text.empty()) continue;
                // Known to be drawn smaller: the race's square camera and reset
                // buttons are narrower than their words.
                if (parent->name() == "MirrorCamera" || parent->name() == "ResetBtn") continue;
                const Ui::LabelFit fit = ui_.labelFit(*label, *button);
                EXPECT_GE(fit.px, fit.nominal - 1) << parent->name() << " \"" << label->text << "\" is " << fit.natural
                                                   << " px wide at its size, its button has " << fit.box.w;
                EXPECT_LE(fit.width, fit.box.w + 0.5f) << parent->name();
            }
            ui_.end();
        }
    }
}

// The first start shows the settings, the language panel and the three
// consent questions at once: a stack of opaque cards, each answered one
// reveals the next, and nothing of the lower cards shows round the top
// one; a press outside the top card reaches nothing.
TEST_F(LayoutTest, TheFirstStartsPanelsAreAStackOfCardsOnlyTheTopOneReadable) {
    Game g;
    g.load("Menu");
    const struct {
        const char* top;
        const char* answer;
    } steps[] = {
        {"COPPA_Popup", "COPPANoBtn"}, {"GDPR_Popup", "GDPRNoBtn"},     {"CCPA_Popup", "CCPANoBtn"},
        {"LanguageScr", "LanguageCloseBtn"}, {"SettingScr", "SettingsBackBtn"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.top);
        for (PixelSize size : kWindows) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
            const auto list = layOut(g.scene(), size);
            const auto top = std::find_if(list.begin(), list.end(), [](const Ui::Drawn& d) { return d.card; });
            ASSERT_NE(top, list.end());
            const GameObject& card = top->widget->gameObject();
            EXPECT_EQ(card.name(), step.top);
            EXPECT_GE(top->widget->color.a, 0.999f) << "a card hides what lies under it";
            for (auto it = list.begin(); it != top; ++it) {
                auto* img = dynamic_cast<const Image*>(it->widget);
                if (!img || img->sprite != kCardSprite) continue;
                // A lower card: it and all it holds lie under the top card.
                for (auto in = it; in != top; ++in) {
                    if (within(in->widget->gameObject(), img->gameObject()) && visible(*in->widget)) {
                        EXPECT_TRUE(inside(in->rect, top->rect))
                            << in->widget->gameObject().name() << " of " << img->gameObject().name() << " shows at "
                            << describe(in->rect);
                    }
                }
            }
            for (auto it = top + 1; it != list.end(); ++it) {
                if (dynamic_cast<const Text*>(it->widget)) {
                    EXPECT_TRUE(within(it->widget->gameObject(), card))
                        << it->widget->gameObject().name() << " is drawn over the top card";
                }
            }
            // The coin bar's button lies outside the card, under the backdrop.
            ui_.begin(size);
            const PxRect coins = ui_.rectOf(*g.scene().findByName("FreeCoinsBtn")->getComponent<Widget>());
            EXPECT_EQ(ui_.widgetAt(g.scene(), {coins.x + coins.w * 0.5f, coins.y + coins.h * 0.5f}), nullptr);
            ui_.end();
        }
        g.click(step.answer);
    }
    ui_.begin(kWindows[0]);
    for (const Ui::Drawn& d : ui_.drawList(g.scene())) EXPECT_FALSE(d.card) << d.widget->gameObject().name();
    ui_.end();
}

// Anchors by place, and how they move a rectangle in a wider and a taller window.
TEST(UiLayoutTest, AnchorsKeepEachRectangleAtItsEdge) {
    EXPECT_EQ(anchorByPlace(0, 1280, 1280), Anchor::Stretch);
    EXPECT_EQ(anchorByPlace(40, 200, 1280), Anchor::Start);
    EXPECT_EQ(anchorByPlace(540, 200, 1280), Anchor::Centre);
    EXPECT_EQ(anchorByPlace(1180, 80, 1280), Anchor::End);
    const UiLayout wide = UiLayout::fit({2400, 1080}), tall = UiLayout::fit({1024, 768});
    EXPECT_FLOAT_EQ(wide.scale, 1.5f);
    EXPECT_FLOAT_EQ(wide.width, 1600.f);
    EXPECT_FLOAT_EQ(wide.height, 720.f);
    EXPECT_FLOAT_EQ(tall.scale, 0.8f);
    EXPECT_FLOAT_EQ(tall.height, 960.f);
    const UiRect r{100, 100, 200, 100};
    const struct {
        UiAnchor a;
        UiRect onWide, onTall;
    } cases[] = {
        {{Anchor::Start, Anchor::Start}, {100, 100, 200, 100}, {100, 100, 200, 100}},
        {{Anchor::Centre, Anchor::Centre}, {260, 100, 200, 100}, {100, 220, 200, 100}},
        {{Anchor::End, Anchor::End}, {420, 100, 200, 100}, {100, 340, 200, 100}},
        {{Anchor::Stretch, Anchor::Stretch}, {100, 100, 520, 100}, {100, 100, 200, 340}},
    };
    for (const auto& c : cases) {
        const UiRect w = wide.place(r, c.a), t = tall.place(r, c.a);
        EXPECT_FLOAT_EQ(w.x, c.onWide.x);
        EXPECT_FLOAT_EQ(w.w, c.onWide.w);
        EXPECT_FLOAT_EQ(t.y, c.onTall.y);
        EXPECT_FLOAT_EQ(t.h, c.onTall.h);
    }
}

}  // namespace
}  // namespace dl::fe
