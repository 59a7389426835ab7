// The "Ending" scene: the end screen and the results side by side, each on
// an object of its own that is active from the start (the score is paid as
// the scene starts, the table is refreshed every frame). The screen opens
// under the loading overlay; two seconds in, the win or lose banner and the
// main panel with the results and the ways back appear.

#include "menus/RaceRecord.h"
#include "menus/RateUs.h"
#include "menus/endScreen.h"
#include "menus/playerStatistics.h"
#include "platform/engine/Renderer.h"
#include "scenes/EndingParts.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace dl {

namespace {

void podium(Scene& s) {
    struct Step {
        const char* name;
        Vec3 at, size;
        Vec4 colour;
    };
    const Step steps[] = {
        {"EndingFloor", {0, -0.1f, 0}, {80, 0.2f, 80}, {0.76f, 0.64f, 0.45f, 1}},
        {"Podium1", {0, 0.75f, 0}, {3, 1.5f, 3}, {1.f, 0.85f, 0.1f, 1}},
        {"Podium2", {-3, 0.5f, 0}, {3, 1.f, 3}, {0.75f, 0.75f, 0.8f, 1}},
        {"Podium3", {3, 0.3f, 0}, {3, 0.6f, 3}, {0.8f, 0.5f, 0.25f, 1}},
    };
    for (const Step& step : steps) {
        GameObject* o = kit::object(s, step.name);
        o->transform().setLocalPosition(step.at);
        auto* r = o->addComponent<Renderer>();
        r->meshData = boxMesh(step.size);
        Material* m = s.createMaterial(step.name);
        m->color = step.colour;
        r->materials = {m};
    }
}

GameObject* banner(Scene& s, const char* name, GameObject* parent, const char* words, Vec4 colour) {
    GameObject* panel = kit::panel(s, name, parent, {390, 24, 500, 80}, menu::kDialog, false);
    kit::text(s, std::string(name) + "Label", panel, {390, 24, 500, 80}, words, 56)->color = colour;
    return panel;
}

// The ad test tools: a small plain row under the score, apart from the
// player's ways on along the bottom.
void buildTestAds(Scene& s, endScreen& end, GameObject* main) {
    GameObject* tools[] = {
        &menu::toolCaption(s, "TestAdsCaption", main, {720, 562, 110, 40})->gameObject(),
        &menu::toolButton(s, "BannerBtn", main, {840, 562, 170, 40}, "Show banner", &end, "ShowBannerbtn")->gameObject(),
        &menu::toolButton(s, "RemoveBannerBtn", main, {1020, 562, 190, 40}, "Remove banner", &end, "RemoveBannerbtn")
             ->gameObject(),
    };
    for (GameObject* o : tools) menu::anchorAll(o, Anchor::End, Anchor::Centre);
}

void buildButtons(Scene& s, endScreen& end, playerStatistics& stats, GameObject* main) {
    stats.DoubleCoinsBtn = &menu::labelSize(kit::button(s, "DoubleCoinsBtn", main, {720, 476, 490, 64},
                                                        "Double your coins: watch an ad", &stats, "DoubleCoins"),
                                            26)
                                ->gameObject();
    menu::anchorAll(stats.DoubleCoinsBtn, Anchor::End, Anchor::Centre);
    // The ways on: one row, kept together in the middle.
    const struct {
        const char* name;
        UiRect r;
        const char* label;
        const char* method;
    } row[] = {
        {"SkipBtn", {314, 620, 262, 64}, "Skip level: 2500", "SkipBtn"},
        {"RestartBtn", {591, 620, 180, 64}, "Restart", "RestartBtn"},
        {"MenuBtn", {786, 620, 180, 64}, "Menu", "MenuBtn"},
    };
    for (const auto& b : row)
        menu::anchorAll(&menu::labelSize(kit::button(s, b.name, main, b.r, b.label, &end, b.method), 26)->gameObject(),
                        Anchor::Centre, Anchor::End);
    buildTestAds(s, end, main);
}

// Drawn last, above everything; the end screen shows and hides it.
GameObject* loadingOverlay(Scene& s) {
    GameObject* overlay = &kit::canvas(s, "Loading", 100)->gameObject();
    kit::panel(s, "LoadingBackground", overlay, {0, 0, 1280, 720}, {0.02f, 0.02f, 0.03f, 1.f});
    kit::text(s, "LoadingLabel", overlay, {440, 320, 400, 80}, "Loading...", 40);
    return overlay;
}

}  // namespace

void buildEndingScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    podium(s);
    auto* end = kit::object(s, "EndingController")->addComponent<endScreen>();
    auto* stats = kit::object(s, "Statistics")->addComponent<playerStatistics>();
    // After the statistics: it reads the score they work out.
    auto* record = kit::object(s, "RaceRecord")->addComponent<RaceRecord>();
    // The quit panel's "yes" quits as the menu's does, reporting the play time.
    auto* rate = kit::object(s, "RateUs")->addComponent<RateUs>();
    end->backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "ending_music", true, true);

    GameObject* ui = &kit::canvas(s, "EndingCanvas")->gameObject();
    end->winpanel = banner(s, "winpanel", ui, "You Win!", menu::kGold);
    end->losepanel = banner(s, "losepanel", ui, "You Lose!", menu::kOff);
    // Opaque: the podium behind would show through as stray shapes.
    end->MainPanel = kit::panel(s, "MainPanel", ui, {40, 110, 1200, 596}, menu::kDialog, false);
    // Over the whole window under the banner: the table at the left, the
    // score at the right, the buttons along the bottom.
    kit::anchor(end->MainPanel, Anchor::Stretch, Anchor::Stretch);
    ending::buildResultsTable(s, *stats, end->MainPanel);
    ending::buildRecordBanner(s, *record, end->MainPanel);
    const std::size_t tableEnd = end->MainPanel->children().size();
    for (GameObject* o : end->MainPanel->children()) menu::anchorAll(o, Anchor::Start, Anchor::Centre);
    ending::buildScore(s, *stats, end->MainPanel);
    const auto& parts = end->MainPanel->children();
    for (std::size_t i = tableEnd; i < parts.size(); ++i) menu::anchorAll(parts[i], Anchor::End, Anchor::Centre);
    buildButtons(s, *end, *stats, end->MainPanel);
    end->QuitSetting = menu::quitDialog(s, "QuitSetting", ui, *rate);
    end->Loading = loadingOverlay(s);
}

}  // namespace dl
