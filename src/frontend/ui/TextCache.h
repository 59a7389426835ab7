#pragma once
// Text drawn with SDL2_ttf in DejaVu Sans, each string, size, wrap width and
// alignment rendered once into a shared atlas (`TextAtlas`) and kept there
// while it is being drawn, so a screen of text draws from one texture. The
// font is built into the program, so nothing is looked for at run time.

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "frontend/ui/Draw2D.h"
#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"
#include "frontend/ui/TextAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace dl::fe {

// A string's place: the atlas page's texture and the rectangle of it that
// holds the text's w x h pixels, drawn one texel to a pixel.
struct TextTexture {
    GLuint id = 0;
    int w = 0, h = 0;
    UvRect uv;
};

class TextCache {
public:
    ~TextCache();
    // Opens the font; false with SDL2_ttf's reason when it cannot.
    bool init(std::string& error);
    // White text; `wrapWidth` 0 for one line. `align` 0 centre, 1 left, 2 right.
    const TextTexture& get(const std::string& text, int pixelSize, int wrapWidth, int align, bool bold);
    // Measures one line without making a texture.
    int width(const std::string& text, int pixelSize, bool bold);
    void endFrame();
    // Lets go of the atlas, every string's place in it and every measured
    // width (the fonts stay open); each is made again when next drawn.
    // Returns how many strings there were.
    std::size_t drop(GlDrop how);
    // Atlas pages in use (for the tests).
    std::size_t pages() const { return atlas_.pages(); }

private:
    TTF_Font* font(int pixelSize, bool bold);
    struct Entry {
        TextTexture tex;
        TextAtlas::Region region;
        std::uint64_t lastUsed = 0;
    };
    void render(Entry& e, const std::string& text, TTF_Font* f, int wrap, int align);
    TextAtlas atlas_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, int, bool>, Entry> entries_;
    static constexpr std::size_t kMaxWidths = 4096;
    std::map<std::tuple<std::string, int, bool>, int> widths_;
    std::uint64_t frame_ = 0;
    bool ttfOpened_ = false;
};

}  // namespace dl::fe
