#pragma once
// UI widgets, as components. Each sits at a rectangle of the 1280x720
// reference canvas (x, y from the top left, width, height); the front end
// scales it to the window and, where the window is wider or taller than
// 16:9, keeps it at the edge its anchor names. Buttons, sliders and input
// fields call an operation of a component by name, as a scene binds them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace dl {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Where a widget goes, along one axis, when the window has more room than
// the reference canvas: Start (left, top), Centre, End (right, bottom)
// keep its size and distance to that place; Stretch keeps both margins.
// Auto: a child of a widget that does not stretch moves with it; any other
// widget takes the place its rectangle has on the reference canvas (the
// left, middle or right third; the full width stretches).
enum class Anchor : std::uint8_t { Auto, Start, Centre, End, Stretch };
struct UiAnchor {
    Anchor x = Anchor::Auto, y = Anchor::Auto;
};

// An operation of a component, bound in the scene: `target.method(arg)`.
struct Binding {
    Component* target = nullptr;
    std::string method;
    std::optional<int> arg;
    bool bound() const { return target != nullptr && !method.empty(); }
    // Runs the bound operation; a missing target or method is logged.
    void fire(Log& log) const;
    void fire(Log& log, double value) const;
};

class Widget : public Component {
public:
    UiRect rect;
    UiAnchor anchor;
    Vec4 color{1.f};
    void fields(Fields& f) override;
};

// A canvas groups widgets; while disabled nothing of it is drawn.
class Canvas : public Widget {
public:
    std::string_view typeName() const override { return "Canvas"; }
    int sortingOrder = 0;
    void fields(Fields& f) override;
};

class Text : public Widget {
public:
    std::string_view typeName() const override { return "Text"; }
    std::string text;
    int fontSize = 28;
    int alignment = 0;  // 0 centre, 1 left, 2 right
    void fields(Fields& f) override;
};

class Image : public Widget {
public:
    std::string_view typeName() const override { return "Image"; }
    std::string sprite;
    float fillAmount = 1.f;  // 0 to 1, filled from the left
    void fields(Fields& f) override;
};

class Button : public Widget {
public:
    std::string_view typeName() const override { return "Button"; }
    bool interactable = true;
    // Objects switched on or off by a click, before the bound operation runs
    // (a resume button hiding the pause panel).
    std::vector<std::pair<GameObject*, bool>> setActiveOnClick;
    Binding onClick;
    // As a person's click: nothing when not interactable, disabled or inactive.
    bool click();
    void fields(Fields& f) override;
};

class Slider : public Widget {
public:
    std::string_view typeName() const override { return "Slider"; }
    float minValue = 0.f, maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    Binding onValueChanged;  // called with the new value
    float value() const { return value_; }
    // Clamps (and rounds, for whole numbers); tells the binding on a change.
    void setValue(float v);
    // Sets the value without telling the binding (scene set-up, code).
    void setValueWithoutNotify(float v);
    void fields(Fields& f) override;

private:
    float clampValue(float v) const;
    float value_ = 0.f;
};

class InputField : public Widget {
public:
    std::string_view typeName() const override { return "InputField"; }
    std::string text;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    Binding onEndEdit;
    // Typed text, cleaned by cleanTypedText and limited to characterLimit.
    void setText(std::string typed);
    void fields(Fields& f) override;
};

// Typed text as it may be shown and stored: only well-formed UTF-8 is kept,
// control characters (C0, DEL, C1) and bidirectional controls are removed,
// and each run of tabs and line breaks between characters becomes one space
// ("Great\tgame\nok" reads "Great game ok"; at either end they go). At most
// `limit` characters (code points) are kept when limit > 0.
std::string cleanTypedText(const std::string& typed, int limit);

}  // namespace dl
