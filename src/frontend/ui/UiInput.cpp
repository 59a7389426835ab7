// Pointer and typing for the scene's widgets: the top-most widget under
// the pointer takes it; a visible panel stops the pointer reaching what
// lies under it, and the top-most modal card stops it everywhere below.

#include <SDL.h>

#include <algorithm>

#include "frontend/ui/Ui.h"
#include "platform/engine/Engine.h"

namespace dl::fe {

namespace {

// An image on a button or inside it is the button's own look (a star, a
// mark): a press there is for the button.
bool partOfButton(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Button>()) return true;
    return false;
}

}  // namespace

Widget* Ui::hit(Scene& scene, Vec2 px) const {
    const auto list = widgets(scene);
    const std::ptrdiff_t card = topCard(list);
    for (auto i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i) {
        // The top-most card and its backdrop stop the pointer here.
        if (i == card) return nullptr;
        Widget* w = list[static_cast<std::size_t>(i)];
        if (!rectOf(*w).contains(px)) continue;
        if (auto* b = dynamic_cast<Button*>(w)) return b->interactable ? w : nullptr;
        if (auto* s = dynamic_cast<Slider*>(w)) return s->interactable ? w : nullptr;
        if (auto* f = dynamic_cast<InputField*>(w)) return f->interactable ? w : nullptr;
        if (auto* img = dynamic_cast<Image*>(w); img && img->color.a > 0.05f && !partOfButton(img->gameObject()))
            return nullptr;
    }
    return nullptr;
}

bool Ui::pointerDown(Scene& scene, Vec2 px) {
    pointer_ = px;
    Widget* w = hit(scene, px);
    if (focus_ && (!w || w->id() != focus_)) endEdit(scene);
    if (!w) return false;
    pressed_ = w->id();
    if (auto* s = dynamic_cast<Slider*>(w)) dragSlider(*s, px);
    if (auto* f = dynamic_cast<InputField*>(w)) {
        focus_ = f->id();
        SDL_StartTextInput();
    }
    return true;
}

void Ui::pointerMove(Scene& scene, Vec2 px) {
    pointer_ = px;
    if (auto* s = dynamic_cast<Slider*>(scene.component(pressed_)); s && s->isActiveAndEnabled()) dragSlider(*s, px);
}

void Ui::pointerUp(Scene& scene, Vec2 px) {
    pointer_ = px;
    const ComponentId was = pressed_;
    pressed_ = 0;
    auto* b = dynamic_cast<Button*>(scene.component(was));
    if (b && rectOf(*b).contains(px) && hit(scene, px) == b) b->click();
}

void Ui::dragSlider(Slider& s, Vec2 px) {
    const PxRect r = rectOf(s);
    const float f = r.w > 0 ? std::clamp((px.x - r.x) / r.w, 0.f, 1.f) : 0.f;
    s.setValue(s.minValue + f * (s.maxValue - s.minValue));
}

void Ui::typed(Scene& scene, const std::string& utf8) {
    if (auto* f = dynamic_cast<InputField*>(scene.component(focus_))) f->setText(f->text + utf8);
}

void Ui::backspace(Scene& scene) {
    auto* f = dynamic_cast<InputField*>(scene.component(focus_));
    if (!f || f->text.empty()) return;
    std::string t = f->text;
    // Drop the last code point: continuation bytes first, then its lead byte.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
    f->setText(t);
}

void Ui::endEdit(Scene& scene) {
    auto* f = dynamic_cast<InputField*>(scene.component(focus_));
    focus_ = 0;
    SDL_StopTextInput();
    if (f) {
        f->setText(cleanTypedText(f->text, f->characterLimit));
        f->onEndEdit.fire(scene.engine().log());
    }
}

}  // namespace dl::fe
