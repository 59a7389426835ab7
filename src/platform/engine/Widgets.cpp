/*
 * Runs the operations a scene binds to buttons and sliders, and keeps widget values within their
 * rules. A click or slider change passes its own test first, then goes through Binding::fire to
 * callBound, which looks the method up by name at call time. Text given to InputField::setText
 * goes through cleanTypedText before it is stored.
 */
#include "platform/engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/text/Utf8.h"

namespace dl {

namespace {
void callBound(const Binding& b, Log& log, double value, bool withValue) {
    if (!b.bound()) return;
    const Operation* o = findOperation(b.target->operations(), b.method);
    if (!o) {
        log.warning("Button binding: " + std::string(b.target->typeName()) +
                    " has no operation \"" + b.method + "\"");
        return;
    }
    if (b.target->gameObject().destroyed()) return;
    // A bound argument wins over the widget's value: with arg 3, a slider moved to 0.7 passes 3.
    // Without one the slider passes 0.7 and a click passes 0.
    o->invoke(*b.target, b.arg ? static_cast<double>(*b.arg) : (withValue ? value : 0.0));
}
}  // namespace

void Binding::fire(Log& log) const { callBound(*this, log, 0.0, false); }
void Binding::fire(Log& log, double value) const { callBound(*this, log, value, true); }

void Widget::fields(Fields& f) {
    f("x", rect.x);
    f("y", rect.y);
    f("width", rect.w);
    f("height", rect.h);
}

void Canvas::fields(Fields& f) {
    Widget::fields(f);
    f("sortingOrder", sortingOrder);
}

void Text::fields(Fields& f) {
    Widget::fields(f);
    f("text", text);
    f("fontSize", fontSize);
}

void Image::fields(Fields& f) {
    Widget::fields(f);
    f("fillAmount", fillAmount);
    f("sprite", sprite);
}

bool Button::click() {
    // Tested once, before the loop, so a click that switches off the button's own object still
    // goes on to fire onClick.
    if (!interactable || !isActiveAndEnabled()) return false;
    for (auto [object, on] : setActiveOnClick)
        if (object) object->setActive(on);
    onClick.fire(log());
    return true;
}

void Button::fields(Fields& f) {
    Widget::fields(f);
    f("interactable", interactable);
}

float Slider::clampValue(float v) const {
    // NaN compares false with both bounds, so clamp would let it through.
    if (std::isnan(v)) v = minValue;
    // clamp needs its bounds in order; a range given as 10 to 0 is read as 0 to 10.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    if (next == value_) return;
    // Stored before the binding runs, so an operation that reads value() sees the new number.
    value_ = next;
    onValueChanged.fire(log(), value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

void Slider::fields(Fields& f) {
    Widget::fields(f);
    f("value", FloatProperty{[this] { return value_; }, [this](float v) { setValue(v); }});
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("interactable", interactable);
}

void InputField::setText(std::string typed) { text = cleanTypedText(typed, characterLimit); }

void InputField::fields(Fields& f) {
    Widget::fields(f);
    f("text", text);
    f("characterLimit", characterLimit);
    f("interactable", interactable);
}

std::string cleanTypedText(const std::string& s, int limit) {
    std::string out;
    int count = 0;
    bool pendingSpace = false;  // tabs or line breaks since the last character kept
    text::Utf8Reader reader(s);
    while (limit <= 0 || count < limit) {
        const auto c = reader.next();
        if (!c) break;
        // Tested before isControl, since tabs and line feeds are control characters too and would
        // vanish without leaving a space.
        if (text::isBreak(c->value)) {
            pendingSpace = !out.empty();  // none before the first character
            continue;
        }
        if (text::isControl(c->value) || text::isBidiControl(c->value)) continue;
        if (pendingSpace) {
            // The space needs room for a character after it: "a", tab, "b" gives "a b" with limit
            // 3, but just "a" with limit 2.
            if (limit > 0 && count + 1 >= limit) break;  // never end on the space
            out += ' ';
            ++count;
            pendingSpace = false;
        }
        out += c->bytes;
        ++count;
    }
    return out;
}

}  // namespace dl
