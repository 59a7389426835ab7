#pragma once
// Small helpers for building scenes in code: objects with a widget, a
// button bound to an operation, a panel. Positions are on the 1280x720
// reference canvas.

#include <optional>
#include <string>

#include "platform/engine/Audio.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl::kit {

GameObject* object(Scene& s, std::string name, GameObject* parent = nullptr, bool active = true);
Canvas* canvas(Scene& s, std::string name, int sortingOrder = 0, bool enabled = true);
// A panel: an image covering `r`, on `parent`.
GameObject* panel(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 color,
                  bool active = true);
Text* text(Scene& s, std::string name, GameObject* parent, UiRect r, std::string content,
           int fontSize = 28);
Button* button(Scene& s, std::string name, GameObject* parent, UiRect r, std::string label,
               Component* target, std::string method, std::optional<int> arg = std::nullopt);
AudioSource* audio(Scene& s, std::string name, GameObject* parent, std::string clip, bool loop,
                   bool playOnAwake);

}  // namespace dl::kit
