#pragma once
// Small helpers for building scenes in code: objects with a widget, a
// button bound to an operation, a panel, a modal card. Positions are on
// the 1280x720 reference canvas; each widget's anchor (Auto unless a
// builder sets one) says where it goes in a wider or taller window.

#include <optional>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl::kit {

GameObject* object(Scene& s, std::string name, GameObject* parent = nullptr, bool active = true);
Canvas* canvas(Scene& s, std::string name, int sortingOrder = 0, bool enabled = true);
// A panel: an image covering `r`, on `parent`.
GameObject* panel(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 color,
                  bool active = true);
// The sprite that makes an image a modal card: the top-most card shown is
// drawn over a dimmed backdrop that takes every press outside it.
inline constexpr const char* kCardSprite = "card";
// A card: an opaque panel of `colour` covering `r`. Cards that can show at
// once share one rectangle, so the top one hides those under it.
GameObject* card(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 colour, bool active = true);
// Sets the anchor of `o`'s widget (its label follows a button).
void anchor(GameObject* o, Anchor x, Anchor y);

Text* text(Scene& s, std::string name, GameObject* parent, UiRect r, std::string content,
           int fontSize = 28);
Button* button(Scene& s, std::string name, GameObject* parent, UiRect r, std::string label,
               Component* target, std::string method, std::optional<int> arg = std::nullopt);
AudioSource* audio(Scene& s, std::string name, GameObject* parent, std::string clip, bool loop,
                   bool playOnAwake);

}  // namespace dl::kit
