#pragma once
// The scene's UI: every enabled Canvas and its active widgets, in canvas
// sorting order and then scene order, scaled uniformly from the 1280x720
// reference canvas into the window (letterboxed). Buttons show hover and
// pressed looks and click on release; sliders drag; input fields take
// typed text until Return.

#include <string>
#include <vector>

#include "frontend/Draw2D.h"
#include "frontend/TextCache.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widgets.h"

namespace dl {
class TrackMap;
}

namespace dl::fe {

struct UiLayout {
    float scale = 1.f, ox = 0.f, oy = 0.f;
    static UiLayout fit(PixelSize window);
    PxRect toPx(const UiRect& r) const { return {ox + r.x * scale, oy + r.y * scale, r.w * scale, r.h * scale}; }
};

struct TextStyle {
    int align = 0;  // 0 centre, 1 left, 2 right
    Vec4 color{1.f};
    bool bold = false;
    bool shadow = true;
};

class Ui {
public:
    Ui() = default;
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    bool init(std::string& error);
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

    // For the other overlays (ads, driving controls).
    Draw2D& draw() { return draw_; }
    const UiLayout& layout() const { return layout_; }
    void text(const std::string& s, PxRect r, float pixelSize, const TextStyle& style);

private:
    std::vector<Widget*> widgets(Scene& scene) const;
    void drawWidget(Widget& w, double now);
    void drawButton(Button& b);
    bool drawSprite(Image& img, double now);
    void drawText(Text& t);
    void drawSlider(Slider& s);
    void drawField(InputField& f, double now);
    void drawTrackMap(const TrackMap& m);
    GLuint trackMapTexture(const TrackMap& m, int w, int h);
    int longestWord(const std::string& s, int px, bool bold);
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
