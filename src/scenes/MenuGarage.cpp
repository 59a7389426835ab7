// The garage: five quad bikes on a turntable behind the menu, and on the
// main panel the paging buttons, the buy and select buttons and one panel
// of figures per bike (only the bike on show has its model and panel
// active).

#include <algorithm>
#include <array>

#include "data/Rules.h"
#include "menus/MenuScreen.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/VehicleController.h"
#include "race/RotateSceneObject.h"
#include "scenes/BikeLooks.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"

namespace dl::menu {

namespace {

constexpr int kBikes = 5;
constexpr const char* kBikeNames[kBikes] = {"Dust Runner", "Sand Viper", "Ridge Hawk", "Storm Rider", "Dune King"};
constexpr Vec4 kPaint[kBikes] = {
    {0.85f, 0.2f, 0.15f, 1}, {0.15f, 0.45f, 0.9f, 1}, {0.2f, 0.7f, 0.3f, 1},
    {0.95f, 0.6f, 0.1f, 1},  {0.55f, 0.25f, 0.8f, 1},
};

Material* paint(Scene& s, std::string name, Vec4 colour) {
    Material* m = s.createMaterial(std::move(name));
    m->color = colour;
    return m;
}

GameObject* block(Scene& s, std::string name, GameObject* parent, Vec3 at, Vec3 size, Material* m) {
    GameObject* o = kit::object(s, std::move(name), parent);
    o->transform().setLocalPosition(at);
    auto* r = o->addComponent<Renderer>();
    r->meshData = boxMesh(size);
    r->materials = {m};
    return o;
}

// A bar shows a figure as a share of the best bike's.
struct Stat {
    const char* name;
    float VehicleTuning::*figure;
};
constexpr Stat kStats[] = {
    {"Speed", &VehicleTuning::topSpeed},
    {"Acceleration", &VehicleTuning::acceleration},
    {"Handling", &VehicleTuning::handling},
    {"Nitro", &VehicleTuning::nitroPower},
};

float best(float VehicleTuning::*figure) {
    float top = 0.f;
    for (int i = 0; i < kBikes; ++i) top = std::max(top, rules::bikeTuning(i).*figure);
    return top;
}

GameObject* figuresPanel(Scene& s, GameObject* parent, int bike) {
    GameObject* panel =
        kit::panel(s, "QuadSpec" + std::to_string(bike), parent, {940, 136, 320, 400}, kPanel, bike == 0);
    kit::text(s, "QuadName", panel, {950, 146, 300, 44}, kBikeNames[bike], 30);
    const VehicleTuning figures = rules::bikeTuning(bike);
    float y = 206.f;
    for (const Stat& stat : kStats) {
        const std::string name = stat.name;
        caption(s, name + "Label", panel, {960, y, 280, 28}, name, 22);
        marker(s, name + "BarBack", panel, {960, y + 32, 280, 18}, kDim);
        auto* bar = marker(s, name + "Bar", panel, {960, y + 32, 280, 18}, kGold)->getComponent<Image>();
        bar->fillAmount = std::clamp(figures.*stat.figure / best(stat.figure), 0.f, 1.f);
        y += 74.f;
    }
    const int kmh = static_cast<int>(figures.topSpeed * 3.6f + 0.5f);
    caption(s, "TopSpeed", panel, {960, 490, 280, 32}, "Top speed " + std::to_string(kmh) + " km/h", 22);
    return panel;
}

}  // namespace

void buildMenuBackdrop(MenuParts& p) {
    Scene& s = p.s;
    block(s, "MenuFloor", nullptr, {0, -0.1f, 0}, {80, 0.2f, 80}, paint(s, "MenuFloor", {0.76f, 0.64f, 0.45f, 1}));
    GameObject* table = kit::object(s, "Turntable");
    table->addComponent<RotateSceneObject>()->rot_speed_y = 18.f;  // a turn in 20 s
    GameObject* stand = kit::object(s, "TurntableBase", table);
    stand->transform().setLocalScale({3.1f, 0.2f, 3.1f});
    auto* look = stand->addComponent<Renderer>();
    look->mesh = "stand";
    look->materials = {paint(s, "Turntable", {0.25f, 0.26f, 0.3f, 1})};
    for (int i = 0; i < kBikes; ++i) {
        const std::string n = std::to_string(i);
        GameObject* bike = kit::object(s, "Quad" + n, table, i == 0);
        bike->transform().setLocalPosition({0, 0.2f, 0});
        auto* r = bike->addComponent<Renderer>();
        r->mesh = bikeMesh(i);
        r->materials = {paint(s, "QuadPaint" + n, kPaint[i])};
        p.menu.Quads.push_back(bike);
    }
}

void buildGarage(MenuParts& p, GameObject* mainPanel) {
    Scene& s = p.s;
    MenuScreen& m = p.menu;
    GameObject* garage = kit::panel(s, "Garage", mainPanel, {420, 72, 840, 640}, kClear);
    kit::text(s, "GarageTitle", garage, {440, 80, 440, 48}, "Garage", 40);
    // The paging buttons stand either side of the bike on show, clear of it.
    kit::button(s, "PreviousQuadBtn", garage, {424, 340, 64, 64}, "<", &m, "PreviousQuad");
    kit::button(s, "NextQuadBtn", garage, {868, 340, 64, 64}, ">", &m, "NextQuad");
    // The figures keep to the right edge of a wide window.
    for (int i = 0; i < kBikes; ++i) {
        m.QuadSpecs.push_back(figuresPanel(s, garage, i));
        kit::anchor(m.QuadSpecs.back(), Anchor::End, Anchor::Auto);
    }

    // Select and buy share a place: the garage shows one of them.
    m.SelectBtn = &kit::button(s, "SelectBtn", garage, {460, 600, 400, 76}, "Select", &m, "SelectBrn")->gameObject();
    Button* buy = kit::button(s, "BuyBtn", garage, {460, 600, 400, 76}, "Buy", &m, "QuadPurchaser");
    buy->gameObject().findChild("Label")->getComponent<Text>()->rect = {460, 604, 400, 36};
    m.BuyPrice = kit::text(s, "BuyPrice", &buy->gameObject(), {460, 640, 400, 30}, "", 20);
    buy->gameObject().setActive(false);
    m.BuyBtn = &buy->gameObject();
}

}  // namespace dl::menu
