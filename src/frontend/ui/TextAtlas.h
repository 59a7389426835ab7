#pragma once
// Pages of one texture each that hold the UI's text side by side, so that a
// screen of text draws from one texture. Each string's rectangle sits on a
// shelf of similar height, with its edge texels repeated in a gutter around
// it: a shadow drawn at half a pixel filters exactly as it did from a
// texture of its own clamped at its edges, and never picks up a neighbour.
// A rectangle let go of is free for the next string of its shelf; a page
// with nothing left on it starts again empty.

#include <cstdint>
#include <vector>

#include "frontend/ui/Draw2D.h"
#include "frontend/gl/Gl.h"
#include "frontend/gl/GlDrop.h"

namespace dl::fe {

class TextAtlas {
public:
    // Wide enough for a paragraph across half a 4K window; OpenGL ES 3.0
    // guarantees 2048.
    static constexpr int kPageWidth = 2048, kPageHeight = 1024;
    static constexpr int kGutter = 2;
    // A string's texels on its page (gutter outside).
    struct Region {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
    };
    ~TextAtlas() { drop(GlDrop::Delete); }
    // Room for w x h texels; a text larger than a page gets a page of its own.
    Region place(int w, int h);
    // RGBA pixels, `pitch` of them a row, into the region and its gutter.
    void upload(const Region& r, const std::uint32_t* pixels, int pitch);
    // The region is free again; its page must not be drawn from before
    // what was queued with it has been drawn.
    void release(const Region& r);
    GLuint texture(const Region& r) const { return pages_[static_cast<std::size_t>(r.page)].id; }
    UvRect uv(const Region& r) const;
    // Pages holding text.
    std::size_t pages() const;
    void drop(GlDrop how);

private:
    struct Span {
        int x = 0, w = 0;
    };
    struct Shelf {
        int y = 0, h = 0;
        std::vector<Span> free;  // by x, never touching
    };
    struct Page {
        GLuint id = 0;
        int w = 0, h = 0, bottom = 0, live = 0;
        std::vector<Shelf> shelves;
    };
    bool placeOn(Page& p, int w, int h, Region& out);
    int newPage(int w, int h);
    std::vector<Page> pages_;  // a page's slot is kept while strings are on it
};

}  // namespace dl::fe
