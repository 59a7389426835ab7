#pragma once
// Text drawn with SDL2_ttf in DejaVu Sans, one texture per string, size,
// wrap width and alignment, kept while it is being drawn. The font is built
// into the program, so nothing is looked for at run time.

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "frontend/Gl.h"
#include "frontend/GlDrop.h"

typedef struct _TTF_Font TTF_Font;

namespace dl::fe {

struct TextTexture {
    GLuint id = 0;
    int w = 0, h = 0;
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
    // Lets go of every text texture and measured width (the fonts stay
    // open); each is made again when next drawn. Returns how many textures there were.
    std::size_t drop(GlDrop how);

private:
    TTF_Font* font(int pixelSize, bool bold);
    struct Entry {
        TextTexture tex;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, int, bool>, Entry> entries_;
    static constexpr std::size_t kMaxWidths = 4096;
    std::map<std::tuple<std::string, int, bool>, int> widths_;
    std::uint64_t frame_ = 0;
    bool ttfOpened_ = false;
};

}  // namespace dl::fe
