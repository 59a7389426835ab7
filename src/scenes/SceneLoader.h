#pragma once
// A scene component for buttons that only change scene or set the time
// scale; used by the simple "Menu" and "Ending" scenes.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace dl {

class SceneLoader : public Component {
public:
    std::string_view typeName() const override { return "SceneLoader"; }
    std::string sceneName;
    bool resetTimeScale = true;  // a scene that starts the game clock afresh

    void created() override {
        if (resetTimeScale) engine().setTimeScale(1.f);
    }
    void Load() { engine().loadScene(sceneName); }
    void Quit() { engine().requestQuit(); }

    Operations operations() const override {
        static const Operation table[] = {op<&SceneLoader::Load>("Load"), op<&SceneLoader::Quit>("Quit")};
        return table;
    }
    void fields(Fields& f) override {
        f("sceneName", sceneName);
        f("resetTimeScale", resetTimeScale);
    }
};

}  // namespace dl
