/*
 * Creates scene objects ready for use: the builders go through `object`, add a component, fill it
 * in and hand back the object or the component for further changes. A parent has to exist before
 * its children. Rectangles are canvas coordinates rather than offsets from the parent, which is
 * why a button and its label share one.
 */
#include "scenes/SceneKit.h"

namespace dl::kit {

GameObject* object(Scene& s, std::string name, GameObject* parent, bool active) {
    GameObject* o = s.createObject(std::move(name), parent);
    o->setActive(active);
    return o;
}

// `enabled` acts on the component only; the object itself is created active.
Canvas* canvas(Scene& s, std::string name, int sortingOrder, bool enabled) {
    auto* c = object(s, std::move(name))->addComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->rect = {0, 0, 1280, 720};
    c->setEnabled(enabled);
    return c;
}

GameObject* panel(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 color, bool active) {
    GameObject* o = object(s, std::move(name), parent, active);
    auto* img = o->addComponent<Image>();
    img->rect = r;
    img->color = color;
    return o;
}

GameObject* card(Scene& s, std::string name, GameObject* parent, UiRect r, Vec4 colour, bool active) {
    GameObject* o = panel(s, std::move(name), parent, r, colour, active);
    // `panel` has just added the Image, so this lookup finds one.
    o->getComponent<Image>()->sprite = kCardSprite;
    return o;
}

void anchor(GameObject* o, Anchor x, Anchor y) {
    // A null object, or one without a widget, is left as it is.
    if (auto* w = o ? o->getComponent<Widget>() : nullptr) w->anchor = {x, y};
}

Text* text(Scene& s, std::string name, GameObject* parent, UiRect r, std::string content, int fontSize) {
    auto* t = object(s, std::move(name), parent)->addComponent<Text>();
    t->rect = r;
    t->text = std::move(content);
    t->fontSize = fontSize;
    return t;
}

Button* button(Scene& s, std::string name, GameObject* parent, UiRect r, std::string label,
               Component* target, std::string method, std::optional<int> arg) {
    GameObject* o = object(s, std::move(name), parent);
    auto* b = o->addComponent<Button>();
    b->rect = r;
    // The operation is given as text, so a misspelt name still compiles.
    b->onClick = Binding{target, std::move(method), arg};
    auto* t = object(s, "Label", o)->addComponent<Text>();
    t->rect = r;
    t->text = std::move(label);
    return b;
}

AudioSource* audio(Scene& s, std::string name, GameObject* parent, std::string clip, bool loop,
                   bool playOnAwake) {
    auto* a = object(s, std::move(name), parent)->addComponent<AudioSource>();
    a->clip = std::move(clip);
    a->loop = loop;
    a->playOnAwake = playOnAwake;
    return a;
}

}  // namespace dl::kit
