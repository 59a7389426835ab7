#pragma once
// The scene's UI: every enabled Canvas and its active widgets, in canvas
// sorting order and then scene order, scaled uniformly from the 1280x720
// reference canvas by the window's height (by its width when it is
// narrower than 16:9), each widget kept at the edge or corner its anchor
// names, so every landscape window is used to its edges. An image with the
// sprite "card" is a modal card: the top-most one is drawn over a dimmed
// backdrop that takes every press outside it. Buttons show hover and
// pressed looks and click on release; their labels stay on one line inside
// a margin; sliders drag; input fields take typed text until Return.

#include <string>
#include <vector>

#include "frontend/ui/Draw2D.h"
#include "frontend/ui/TextCache.h"
#include "scenes/SceneKit.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl {
class TrackMap;
}

namespace dl::fe {

// The window as canvas units: `scale` pixels a unit, `width` x `height`
// units across it (1280x720 at 16:9; wider windows are wider, narrower
// ones taller). Rectangles of the reference canvas move to their anchor's
// place on it.
struct UiLayout {
    static constexpr float kWidth = 1280.f, kHeight = 720.f;
    float scale = 1.f, width = kWidth, height = kHeight;
    static UiLayout fit(PixelSize window);
    // `r` at its anchor's place; an Auto axis goes by where `r` lies.
    UiRect place(const UiRect& r, UiAnchor a = {}) const;
    PxRect toPx(const UiRect& r, UiAnchor a = {}) const { return px(place(r, a)); }
    PxRect px(const UiRect& placed) const {
        return {placed.x * scale, placed.y * scale, placed.w * scale, placed.h * scale};
    }
    Vec2 toCanvas(Vec2 p) const { return scale > 0.f ? p / scale : p; }
};

// The anchor of a span `at`..`at + size` of the reference extent `total`:
// the full extent stretches, otherwise the third its middle lies in.
Anchor anchorByPlace(float at, float size, float total);

// Images with this sprite are modal cards.
using kit::kCardSprite;

struct TextStyle {
    int align = 0;  // 0 centre, 1 left, 2 right
    Vec4 color{1.f};
    bool bold = false;
    bool shadow = true;
    bool oneLine = false;  // never wrapped: smaller until it fits the box's width
};

class Ui {
public:
    Ui() = default;
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    bool init(std::string& error);
    // Lets go of every GL object it holds (see GlDrop); buildGl() makes
    // the 2D pipelines again and the text and track map come back as drawn.
    void dropGl(GlDrop how);
    bool buildGl(std::string& error) { return draw_.init(error); }
    // Drops the text textures and the track map, which come back as they
    // are drawn; returns how many textures went.
    std::size_t trimCaches();
    // Lays out for this window size; call before drawing and hit tests.
    void begin(PixelSize window);
    void drawScene(Scene& scene, double now);
    void end();

    // Pointer in window pixels. Down returns true when a widget took it.
    bool pointerDown(Scene& scene, Vec2 px);
    void pointerMove(Scene& scene, Vec2 px);
    void pointerUp(Scene& scene, Vec2 px);
    // While an input field has focus it takes typed text and these keys.
    bool editing() const { return focus_ != 0; }
    void typed(Scene& scene, const std::string& utf8);
    void backspace(Scene& scene);
    void endEdit(Scene& scene);

    // The widget a press at `px` would reach: the top-most one there, when it
    // takes presses (a scripted player waits for its target to be this).
    Widget* widgetAt(Scene& scene, Vec2 px) const { return hit(scene, px); }

    // A widget's rectangle in window pixels, where it is drawn and takes
    // the pointer, and the anchor it goes by (never Auto).
    PxRect rectOf(const Widget& w) const { return layout_.px(layout_.place(w.rect, anchorOf(w))); }
    UiAnchor anchorOf(const Widget& w) const;
    // What drawScene draws, bottom first, where; `card` marks the top-most
    // modal card (everything before it lies under its backdrop).
    struct Drawn {
        Widget* widget;
        PxRect rect;
        bool card;
    };
    std::vector<Drawn> drawList(Scene& scene) const;
    // How a button's label is drawn: pixel size (`nominal` is its own font
    // size at this scale), its width on one line at each, and the box it
    // must fit.
    struct LabelFit {
        int nominal = 0, px = 0, natural = 0, width = 0;
        PxRect box;
    };
    LabelFit labelFit(const Text& label, const Button& button);

    // For the other overlays (ads, driving controls).
    Draw2D& draw() { return draw_; }
    const UiLayout& layout() const { return layout_; }
    void text(const std::string& s, PxRect r, float pixelSize, const TextStyle& style);

private:
    std::vector<Widget*> widgets(Scene& scene) const;
    static std::ptrdiff_t topCard(const std::vector<Widget*>& list);
    void drawWidget(Widget& w, double now);
    void drawButton(Button& b);
    bool drawSprite(Image& img, double now);
    void drawText(Text& t);
    void drawSlider(Slider& s);
    void drawField(InputField& f, double now);
    void drawTrackMap(const TrackMap& m);
    GLuint trackMapTexture(const TrackMap& m, int w, int h);
    int longestWord(const std::string& s, int px, bool bold);
    int fitLine(const std::string& s, int px, float width, bool bold);
    void drawLine(const std::string& s, PxRect r, int px, const TextStyle& style);
    void putText(const TextTexture& t, PxRect r, int px, const TextStyle& style);
    static const Button* buttonOf(const Text& t);
    Widget* hit(Scene& scene, Vec2 px) const;
    void dragSlider(Slider& s, Vec2 px);

    Draw2D draw_;
    TextCache text_;
    UiLayout layout_;
    PixelSize window_;
    Vec2 pointer_{-1.f};
    ComponentId pressed_ = 0, focus_ = 0;
    // The track map's racing line, drawn once per outline and size.
    GLuint mapTexture_ = 0;
    std::size_t mapKey_ = 0;
};

}  // namespace dl::fe
