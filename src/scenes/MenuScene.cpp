// The "Menu" and "Ending" scenes in their first, simple form: a title and
// the buttons that lead on.

#include "platform/engine/Engine.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneLoader.h"
#include "scenes/Scenes.h"

namespace dl {

void buildMenuScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    auto* loader = kit::object(s, "MenuController")->addComponent<SceneLoader>();
    loader->sceneName = "Race";
    GameObject* ui = &kit::canvas(s, "MenuCanvas")->gameObject();
    kit::text(s, "Title", ui, {340, 120, 600, 120}, "DUSTLINE", 72);
    kit::button(s, "PlayBtn", ui, {490, 320, 300, 80}, "Race", loader, "Load");
    kit::button(s, "QuitBtn", ui, {490, 430, 300, 80}, "Quit", loader, "Quit");
}

void buildEndingScene(Scene& s) {
    s.defaultSky = s.createMaterial("SkyboxSunny");
    auto* loader = kit::object(s, "EndingController")->addComponent<SceneLoader>();
    loader->sceneName = "Menu";
    GameObject* ui = &kit::canvas(s, "EndingCanvas")->gameObject();
    kit::text(s, "Title", ui, {340, 120, 600, 120}, "Race over", 64);
    kit::button(s, "MenuBtn", ui, {490, 430, 300, 80}, "Menu", loader, "Load");
}

}  // namespace dl
