/*
 * Fits the 1280x720 reference canvas to the window, works out where the scene's widgets lie and
 * draws them bottom first. begin() has to run first, since its scale and window size go into the
 * rectangles worked out later. drawScene() then lists the visible widgets and hands them one by
 * one to the drawing method for their type, and end() closes the frame. Strings come from the text
 * cache, the track map's line from one kept texture. Pointer, pressed and focus state is read here
 * to choose looks, not changed.
 */
#include "frontend/ui/Ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Engine.h"
#include "race/TrackMap.h"

namespace dl::fe {

namespace {

constexpr Vec4 kButtonFill{0.93f, 0.5f, 0.13f, 1.f};
constexpr Vec4 kGold{1.f, 0.85f, 0.1f, 1.f};
constexpr Vec4 kBackdrop{0.f, 0.f, 0.02f, 0.62f};
// A button's label keeps this much of the button clear at each side.
constexpr float kLabelMargin = 10.f;

// Starts at the object itself, so the nearest canvas wins over one further up. Null means no
// canvas at all, which widgets() treats as shown with order 0.
const Canvas* canvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

// Alpha is left out of the test, so a half-transparent white button still counts as white and gets
// the standard fill.
bool isWhite(Vec4 c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }
// Capped at 1 for factors above it: a red of 0.93 times 1.18 would be 1.097. Alpha is kept.
Vec4 scaled(Vec4 c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a}; }

}  // namespace

// The scale that fits the reference canvas's height (or, in a window
// narrower than 16:9, its width); the rest of the window is more canvas.
UiLayout UiLayout::fit(PixelSize w) {
    UiLayout l;
    const float ww = static_cast<float>(w.w), wh = static_cast<float>(w.h);
    // 2560x1080 gives min(2, 1.5) = 1.5, so the canvas becomes about 1706.7 x 720 units.
    l.scale = std::min(ww / kWidth, wh / kHeight);
    // Written as a negation so that NaN fails too. A window with no area gets the default layout,
    // and the divisions below never see a zero scale.
    if (!(l.scale > 0.f)) return UiLayout{};
    // The max() keeps rounding in the division from leaving the canvas a hair smaller than the
    // reference, which would make the spare room in placeAxis() negative.
    l.width = std::max(kWidth, ww / l.scale);
    l.height = std::max(kHeight, wh / l.scale);
    return l;
}

// Half a unit of slack at both ends still counts as the full extent. Otherwise, of 1280 units, a
// span at 1000 of size 200 has its middle at 1100, past 853.3, and goes to End.
Anchor anchorByPlace(float at, float size, float total) {
    if (at <= 0.5f && at + size >= total - 0.5f) return Anchor::Stretch;
    const float middle = at + size * 0.5f;
    return middle < total / 3.f ? Anchor::Start : middle > total * 2.f / 3.f ? Anchor::End : Anchor::Centre;
}

namespace {

// One axis: the span `at`, `size` of `total` units on an axis `room` units long.
void placeAxis(float& at, float& size, Anchor a, float total, float room) {
    // The spare room goes before the span, is split, or widens it. With 1706.7 units for 1280,
    // extra is 426.7: an End span at 1000 moves to 1426.7 and keeps its distance from the far
    // edge. Start falls to the default and stays put.
    const float extra = room - total;
    if (a == Anchor::Auto) a = anchorByPlace(at, size, total);
    switch (a) {
        case Anchor::Centre: at += extra * 0.5f; break;
        case Anchor::End: at += extra; break;
        case Anchor::Stretch: size += extra; break;
        default: break;
    }
}

}  // namespace

// The axes are independent, so a bar can stretch across while staying at the top. The result is
// still in canvas units; px() turns it into pixels.
UiRect UiLayout::place(const UiRect& r, UiAnchor a) const {
    UiRect out = r;
    placeAxis(out.x, out.w, a.x, kWidth, width);
    placeAxis(out.y, out.h, a.y, kHeight, height);
    return out;
}

// Deleting the texture is a GL call, so the context must still be current when this runs.
Ui::~Ui() {
    if (mapTexture_) glDeleteTextures(1, &mapTexture_);
}

// The text cache is not tried when the 2D drawing fails, so `error` keeps the reason of the first
// failure.
bool Ui::init(std::string& error) { return draw_.init(error) && text_.init(error); }

void Ui::dropGl(GlDrop how) {
    draw_.drop(how);
    text_.drop(how);
    // For another kind of drop the name is just forgotten, with no GL call. Zeroing it either way
    // is what makes trackMapTexture() build again, as mapKey_ keeps its old value.
    if (mapTexture_ && how == GlDrop::Delete) glDeleteTextures(1, &mapTexture_);
    mapTexture_ = 0;
}

std::size_t Ui::trimCaches() {
    // Counts the strings held, not atlas pages; the track map adds one more below.
    std::size_t n = text_.drop(GlDrop::Delete);
    if (mapTexture_) {
        glDeleteTextures(1, &mapTexture_);
        mapTexture_ = 0;
        ++n;
    }
    return n;
}

// Auto follows the nearest widget above in the hierarchy that does not
// stretch on that axis (a label with its button, a dialog's contents with
// the dialog); with none, the rectangle's own place decides.
UiAnchor Ui::anchorOf(const Widget& w) const {
    UiAnchor a = w.anchor;
    if (a.x != Anchor::Auto && a.y != Anchor::Auto) return a;
    // Objects without a widget of their own are passed over. The first one that has a widget
    // settles the search, whether or not its anchor can be used.
    for (const GameObject* p = w.gameObject().parent(); p; p = p->parent()) {
        const Widget* up = nullptr;
        for (const auto& c : p->components())
            if (auto* pw = dynamic_cast<const Widget*>(c.get()); pw && !dynamic_cast<const Canvas*>(pw)) {
                up = pw;
                break;
            }
        if (!up) continue;
        // The recursion climbs the hierarchy, so it ends, and its result is already free of Auto.
        // If that widget stretches on an axis, the axis stays Auto here and falls to the tests by
        // place below.
        const UiAnchor u = anchorOf(*up);
        if (a.x == Anchor::Auto && u.x != Anchor::Stretch) a.x = u.x;
        if (a.y == Anchor::Auto && u.y != Anchor::Stretch) a.y = u.y;
        break;
    }
    // Uses the reference extent, not the window's, since w.rect is in reference units.
    // anchorByPlace() does not return Auto, so neither does this method.
    if (a.x == Anchor::Auto) a.x = anchorByPlace(w.rect.x, w.rect.w, UiLayout::kWidth);
    if (a.y == Anchor::Auto) a.y = anchorByPlace(w.rect.y, w.rect.h, UiLayout::kHeight);
    return a;
}

void Ui::begin(PixelSize window) {
    window_ = window;
    // Hit tests between frames go by this layout too, until the next begin().
    layout_ = UiLayout::fit(window);
    draw_.begin(window);
}

void Ui::end() {
    draw_.end();
    // Comes after the drawing is closed, because the images drawn this frame refer to places in
    // the text atlas.
    text_.endFrame();
}

std::vector<Widget*> Ui::widgets(Scene& scene) const {
    struct Item {
        Widget* w;
        int order;
    };
    std::vector<Item> items;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        const Canvas* canvas = canvasOf(*o);
        // A disabled canvas hides the widgets under it, even though their own objects are active.
        if (canvas && !canvas->enabled()) continue;
        for (const auto& c : o->components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            // A Canvas is itself a Widget but has no look of its own, so it is left out.
            if (w && w->enabled() && !dynamic_cast<Canvas*>(w)) items.push_back({w, canvas ? canvas->sortingOrder : 0});
        }
    }
    // The sort must be stable: widgets of equal order keep scene order. Later in the list means
    // nearer the top, which topCard() and the hit test rely on.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    std::vector<Widget*> out;
    for (auto& i : items) out.push_back(i.w);
    return out;
}

// Searches from the top down with a signed index, so the loop can end below zero. The -1 for no
// card matches no index in the callers, so they mark none.
std::ptrdiff_t Ui::topCard(const std::vector<Widget*>& list) {
    for (auto i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i)
        if (auto* img = dynamic_cast<Image*>(list[static_cast<std::size_t>(i)]); img && img->sprite == kCardSprite)
            return i;
    return -1;
}

// Must follow the same list and card choice as drawScene(), or it would report something other
// than what is on screen.
std::vector<Ui::Drawn> Ui::drawList(Scene& scene) const {
    const auto list = widgets(scene);
    const std::ptrdiff_t card = topCard(list);
    std::vector<Drawn> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back({list[i], rectOf(*list[i]), static_cast<std::ptrdiff_t>(i) == card});
    return out;
}

void Ui::drawScene(Scene& scene, double now) {
    const auto list = widgets(scene);
    const std::ptrdiff_t card = topCard(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Drawn just before the card, so widgets earlier in the list are dimmed while the card and
        // what follows keep their full brightness.
        if (static_cast<std::ptrdiff_t>(i) == card)
            draw_.rect({0, 0, static_cast<float>(window_.w), static_cast<float>(window_.h)}, kBackdrop);
        drawWidget(*list[i], now);
    }
}

// The first cast that fits wins, so a type derived from another in this chain has to be tested
// before its base. A widget that fits none draws nothing.
void Ui::drawWidget(Widget& w, double now) {
    if (auto* b = dynamic_cast<Button*>(&w)) return drawButton(*b);
    if (auto* t = dynamic_cast<Text*>(&w)) return drawText(*t);
    if (auto* s = dynamic_cast<Slider*>(&w)) return drawSlider(*s);
    if (auto* f = dynamic_cast<InputField*>(&w)) return drawField(*f, now);
    if (auto* m = dynamic_cast<TrackMap*>(&w)) return drawTrackMap(*m);
    if (auto* img = dynamic_cast<Image*>(&w)) {
        if (drawSprite(*img, now)) return;
        PxRect r = rectOf(*img);
        // Judged in reference units before placing. A full-screen image gets square corners, as
        // rounded ones would let the scene show through at the window's corners.
        const bool full = img->rect.w >= 1279.f && img->rect.h >= 719.f;
        // The bar shrinks towards its left edge: 0.25 of a 200 pixel box draws 50 pixels.
        r.w *= std::clamp(img->fillAmount, 0.f, 1.f);
        draw_.box(r, BoxStyle{img->color, full ? 0.f : 8.f * layout_.scale, 0.f, {}, 0.f});
    }
}

// Sprites the scenes name: the modal card (a rounded panel with a shadow
// and a thin gold edge), and glyphs of the UI font: a star, and the
// first-run pointer, a hand that bobs to draw the eye.
bool Ui::drawSprite(Image& img, double now) {
    // False for a sprite not handled here tells drawWidget() to draw the plain box. `r` is a copy,
    // so moving it does not move the widget's hit area.
    PxRect r = rectOf(img);
    if (img.sprite == kCardSprite) {
        const float k = layout_.scale;
        // The shadow goes first so the card covers all but its lower right overhang.
        draw_.box({r.x + 4.f * k, r.y + 8.f * k, r.w, r.h}, BoxStyle{{0, 0, 0, 0.35f}, 18.f * k, 0.f, {}, 0.f});
        draw_.box(r, BoxStyle{img.color, 16.f * k, 2.f * k, {1.f, 0.85f, 0.1f, 0.45f}, 0.12f});
        return true;
    }
    if (img.sprite == "star") {
        text("\u2605", r, r.h * 1.1f, TextStyle{0, img.color, false, true});
        return true;
    }
    if (img.sprite == "hand") {
        // One swing takes 2π / 6, about 1.05 s, and reaches 12 % of the height: 12 pixels either
        // way for a hand 100 high. Using it on both axes makes the motion diagonal.
        const float bob = static_cast<float>(std::sin(now * 6.0)) * 0.12f * r.h;
        r.x += bob;
        r.y += bob;
        draw_.circle({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.w * 0.55f, {0.1f, 0.1f, 0.12f, 0.55f});
        text("\u261D", r, r.h * 0.9f, TextStyle{0, kGold, false, true});
        return true;
    }
    return false;
}

void Ui::drawButton(Button& b) {
    PxRect r = rectOf(b);
    Vec4 fill = isWhite(b.color) ? Vec4{kButtonFill.r, kButtonFill.g, kButtonFill.b, b.color.a} : b.color;
    // Tested first, so a disabled button shows neither hover nor press. The pressed look also
    // needs the pointer still over the button, as a click does on release.
    if (!b.interactable) fill = {0.34f, 0.35f, 0.4f, 0.85f * fill.a};
    else if (pressed_ == b.id() && r.contains(pointer_)) {
        fill = scaled(fill, 0.75f);
        r.y += 2.f * layout_.scale;
    } else if (r.contains(pointer_)) {
        fill = scaled(fill, 1.18f);
    }
    draw_.box(r, BoxStyle{fill, 12.f * layout_.scale, 2.f * layout_.scale, scaled(fill, 0.6f), 0.35f});
}

// Only spaces and newlines part words. Runs of them give empty words, which are skipped, and an
// empty string gives 0.
int Ui::longestWord(const std::string& s, int px, bool bold) {
    int widest = 0;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find_first_of(" \n", start);
        if (end == std::string::npos) end = s.size();
        if (end > start) widest = std::max(widest, text_.width(s.substr(start, end - start), px, bold));
        start = end + 1;
    }
    return widest;
}

void Ui::text(const std::string& s, PxRect r, float pixelSize, const TextStyle& style) {
    if (s.empty() || r.w <= 0) return;
    int px = std::max(6, static_cast<int>(pixelSize + 0.5f));
    if (style.oneLine) return drawLine(s, r, fitLine(s, px, r.w, style.bold), style);
    // Words are never broken: a word wider than the box makes the text smaller.
    while (px > 8 && longestWord(s, px, style.bold) > r.w * 0.96f) px = static_cast<int>(px * 0.9f);
    const bool multi = s.find('\n') != std::string::npos;
    // A wrap of 0 asks for a single line, so a short text without line breaks is not wrapped.
    int wrap = multi || text_.width(s, px, style.bold) > r.w ? static_cast<int>(r.w) : 0;
    const TextTexture* t = &text_.get(s, px, wrap, style.align, style.bold);
    // Too big for its box: smaller, down to 60 %.
    for (int i = 0; i < 5 && (t->h > r.h * 1.1f || t->w > r.w * 1.05f) && px > 8; ++i) {
        // Five rounds at most: 40 goes 36, 32, 28, 25, 22. What still does not fit is drawn
        // anyway. The wrap is decided again each time, as the smaller text may now fit on one
        // line.
        px = static_cast<int>(px * 0.9f);
        wrap = multi || text_.width(s, px, style.bold) > r.w ? static_cast<int>(r.w) : 0;
        t = &text_.get(s, px, wrap, style.align, style.bold);
    }
    putText(*t, r, px, style);
}

// Cutting to a whole number makes px fall on each round, so the loop ends: 30 goes 27, 24. At 8 it
// stops even if the line is still too wide, and a smaller starting size is returned unchanged.
int Ui::fitLine(const std::string& s, int px, float width, bool bold) {
    while (px > 8 && text_.width(s, px, bold) > width) px = std::max(8, static_cast<int>(px * 0.92f));
    return px;
}

void Ui::drawLine(const std::string& s, PxRect r, int px, const TextStyle& style) {
    putText(text_.get(s, px, 0, style.align, style.bold), r, px, style);
}

void Ui::putText(const TextTexture& tex, PxRect r, int px, const TextStyle& style) {
    const TextTexture* t = &tex;
    // No texture means there is nothing to draw for this string.
    if (!t->id) return;
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    const float x = style.align == 1 ? r.x : style.align == 2 ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
    // Whole pixels keep one texel on one pixel; a fraction would blur the glyphs.
    const float y = std::round(r.y + (r.h - h) * 0.5f);
    // The shadow grows with the text, 2 pixels at size 32, and does not go under 1. Its opacity
    // follows the text's own alpha, so both fade together.
    const float off = std::max(1.f, px / 16.f);
    if (style.shadow) draw_.image({std::round(x) + off, y + off, w, h}, t->id, {0, 0, 0, 0.55f * style.color.a}, t->uv);
    draw_.image({std::round(x), y, w, h}, t->id, style.color, t->uv);
}

// Looks at the direct parent alone; a text nested deeper in a button is drawn as ordinary text.
const Button* Ui::buttonOf(const Text& t) {
    const GameObject* parent = t.gameObject().parent();
    return parent ? parent->getComponent<Button>() : nullptr;
}

Ui::LabelFit Ui::labelFit(const Text& label, const Button& button) {
    LabelFit f;
    const PxRect r = rectOf(label), b = rectOf(button);
    const float margin = kLabelMargin * layout_.scale;
    // The overlap of the label with the button less its margins. At scale 1 a button from 100 to
    // 300 leaves 110 to 290, so a label from 90 to 310 gets 180 pixels. With no overlap the width
    // is clamped to 0.
    const float left = std::max(r.x, b.x + margin), right = std::min(r.x + r.w, b.x + b.w - margin);
    f.box = {left, r.y, std::max(0.f, right - left), r.h};
    f.nominal = std::max(6, static_cast<int>(static_cast<float>(label.fontSize) * layout_.scale + 0.5f));
    // Measured in bold because drawText() draws labels in bold; the plain width would give a wrong
    // fit.
    f.natural = text_.width(label.text, f.nominal, true);
    f.px = fitLine(label.text, f.nominal, f.box.w, true);
    f.width = text_.width(label.text, f.px, true);
    return f;
}

void Ui::drawText(Text& t) {
    TextStyle style{t.alignment, t.color, t.fontSize >= 30, true};
    if (const Button* b = buttonOf(t)) {
        // A label: one line, bold, inside the button's margin.
        style.bold = true;
        style.oneLine = true;
        if (!b->interactable) style.color.a *= 0.55f;
        if (t.text.empty()) return;
        const LabelFit f = labelFit(t, *b);
        PxRect r = f.box;
        // The same test and offset as in drawButton(), so the label sinks together with the
        // button's face.
        if (pressed_ == b->id() && rectOf(*b).contains(pointer_)) r.y += 2.f * layout_.scale;
        return drawLine(t.text, r, f.px, style);
    }
    text(t.text, rectOf(t), static_cast<float>(t.fontSize) * layout_.scale, style);
}

void Ui::drawSlider(Slider& s) {
    const PxRect r = rectOf(s);
    const float span = s.maxValue - s.minValue;
    // An empty or reversed range puts the knob at the left instead of dividing by zero. From 0 to
    // 10, a value of 2.5 gives 0.25.
    const float f = span > 0 ? std::clamp((s.value() - s.minValue) / span, 0.f, 1.f) : 0.f;
    const float th = r.h * 0.3f, ty = r.y + (r.h - th) * 0.5f;
    draw_.box({r.x, ty, r.w, th}, BoxStyle{{0.18f, 0.19f, 0.23f, 1}, th * 0.5f, 0.f, {}, 0.f});
    draw_.box({r.x, ty, r.w * f, th}, BoxStyle{s.interactable ? kGold : Vec4{0.5f, 0.5f, 0.5f, 1}, th * 0.5f, 0.f, {}, 0.f});
    // Stays hot during a drag even when the pointer leaves the slider's rectangle.
    const bool hot = pressed_ == s.id() || r.contains(pointer_);
    draw_.circle({r.x + r.w * f, r.y + r.h * 0.5f}, r.h * (hot ? 0.48f : 0.42f), {1, 1, 1, 1}, 2.f * layout_.scale,
                 {0.3f, 0.3f, 0.35f, 1});
}

void Ui::drawField(InputField& f, double now) {
    const PxRect r = rectOf(f);
    const bool focused = focus_ == f.id();
    draw_.box(r, BoxStyle{{0.96f, 0.96f, 0.94f, f.interactable ? 1.f : 0.6f}, 8.f * layout_.scale,
                          (focused ? 3.f : 1.5f) * layout_.scale, focused ? kGold : Vec4{0.4f, 0.4f, 0.45f, 1}, 0.f});
    const float pad = 10.f * layout_.scale;
    const PxRect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
    const float px = std::min(r.h * 0.55f, 26.f * layout_.scale);
    text(f.text, inner, px, TextStyle{1, {0.1f, 0.1f, 0.12f, 1}, false, false});
    // The caret shows for the first 0.55 s of each second.
    if (focused && std::fmod(now, 1.0) < 0.55) {
        const float w = f.text.empty() ? 0.f : static_cast<float>(text_.width(f.text, static_cast<int>(px + 0.5f), false));
        // The offset is capped at the inner width, so a long text cannot push the caret further
        // right.
        draw_.rect({inner.x + std::min(w, inner.w) + 1.f, r.y + r.h * 0.2f, 2.f * layout_.scale, r.h * 0.6f},
                   {0.1f, 0.1f, 0.12f, 1});
    }
}

// The track map: a dark card, the racing line (a light road with a dark
// rim, drawn once into a texture), and a dot per racer, the player's
// larger and ringed in white.
void Ui::drawTrackMap(const TrackMap& m) {
    const PxRect r = rectOf(m);  // anchored as the widget says, like its plate
    const float k = layout_.scale;
    const float a = m.color.a;
    draw_.box(r, BoxStyle{{0.05f, 0.06f, 0.09f, 0.6f * a}, 10.f * k, 0.f, {}, 0.f});
    // Rounded to whole pixels so that the texture is made at the size it is drawn.
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    // An outline too short for a line gives 0, and the card and dots are still drawn.
    if (GLuint line = trackMapTexture(m, w, h))
        draw_.image({std::round(r.x), std::round(r.y), static_cast<float>(w), static_cast<float>(h)}, line, {1, 1, 1, a});
    for (const TrackMap::Dot& d : m.dots) {
        // Dot positions are fractions of the rectangle: 0.5 across a width of 200 is 100 pixels
        // from its left.
        const Vec2 at{r.x + d.at.x * r.w, r.y + d.at.y * r.h};
        const Vec4 fill{d.colour.r, d.colour.g, d.colour.b, a};
        if (d.player) draw_.circle(at, 7.f * k, fill, 2.5f * k, {1.f, 1.f, 1.f, a});
        else draw_.circle(at, 5.f * k, fill, 1.5f * k, {0.9f, 0.9f, 0.9f, 0.85f * a});
    }
}

// Each pixel's distance to the closed line, looked at only near each
// segment, gives the road and its rim with smooth edges.
GLuint Ui::trackMapTexture(const TrackMap& m, int w, int h) {
    const std::size_t n = m.outline.size();
    if (n < 2 || w <= 0 || h <= 0) return 0;
    std::size_t key = std::hash<int>{}(w) * 31u + std::hash<int>{}(h);
    for (Vec2 p : m.outline) key = key * 1000003u ^ (std::hash<float>{}(p.x) * 31u + std::hash<float>{}(p.y));
    // The key alone is not enough, because it outlives a dropped texture.
    if (mapTexture_ && key == mapKey_) return mapTexture_;

    // Distances from the middle of the line, so at scale 1 the road is 4.4 pixels wide and the rim
    // shows 1.2 beyond it on both sides.
    const float rim = 3.4f * layout_.scale, road = 2.2f * layout_.scale;
    // Starts beyond the rim's soft edge, so pixels no segment comes near end up fully transparent.
    std::vector<float> distance(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), rim + 1.f);
    const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last point back to the first and closes the loop.
        const Vec2 a = m.outline[i] * size, b = m.outline[(i + 1) % n] * size;
        // The extra pixel around the rim leaves room for its soft edge; the clamps keep the
        // indices inside the texture.
        const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - rim - 1.f));
        const int x1 = std::min(w - 1, static_cast<int>(std::max(a.x, b.x) + rim + 1.f));
        const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - rim - 1.f));
        const int y1 = std::min(h - 1, static_cast<int>(std::max(a.y, b.y) + rim + 1.f));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float& d = distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
                // Measured from the pixel's centre. Keeping the smallest distance lets
                // neighbouring segments meet without a seam.
                d = std::min(d, distanceToSegment(Vec2{x + 0.5f, y + 0.5f}, a, b));
            }
    }
    constexpr Vec3 kRim{5.f, 5.f, 8.f}, kRoad{209.f, 214.f, 224.f};
    std::vector<unsigned char> rgba(distance.size() * 4);
    for (std::size_t i = 0; i < distance.size(); ++i) {
        // Coverage falls from 1 to 0 over one pixel: with a rim of 3.4, distance 2.9 is solid, 3.4
        // about half and 3.9 clear.
        const float onRim = std::clamp(rim + 0.5f - distance[i], 0.f, 1.f);
        const float onRoad = std::clamp(road + 0.5f - distance[i], 0.f, 1.f);
        const Vec3 c = kRim + (kRoad - kRim) * onRoad;
        rgba[4 * i] = static_cast<unsigned char>(c.r);
        rgba[4 * i + 1] = static_cast<unsigned char>(c.g);
        rgba[4 * i + 2] = static_cast<unsigned char>(c.b);
        rgba[4 * i + 3] = static_cast<unsigned char>(onRim * 255.f);
    }
    if (!mapTexture_) glGenTextures(1, &mapTexture_);
    glBindTexture(GL_TEXTURE_2D, mapTexture_);
    // Gives the texture new storage, so the same name serves when the size changes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // There are no mipmaps, and GL's default minifying filter needs them; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    mapKey_ = key;
    return mapTexture_;
}

}  // namespace dl::fe
