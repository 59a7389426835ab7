/*
 * Packs rectangles of text into shared textures. place() tries the live pages in turn through
 * placeOn() and adds a page when none has room; upload() then fills the rectangle, and release()
 * hands its span back to the shelf. A Region leaves the gutter out, so each step that deals in
 * occupied space adds it again. Regions refer to pages by index, so an emptied page keeps its slot
 * with id 0 until newPage() reuses it.
 */
#include "frontend/ui/TextAtlas.h"

#include <algorithm>

namespace dl::fe {

namespace {

// Shelves come in heights of 8 texels, so that strings of one size share them.
int shelfHeight(int h) { return (h + 7) / 8 * 8; }

}  // namespace

bool TextAtlas::placeOn(Page& p, int w, int h, Region& out) {
    const int fw = w + 2 * kGutter, fh = h + 2 * kGutter;
    Shelf* best = nullptr;
    Span* span = nullptr;
    for (Shelf& s : p.shelves) {
        // Takes the lowest shelf that fits and is at most one 8-texel step taller than needed, so
        // short text doesn't use up tall shelves. A 20-texel text needs 24 rows with its gutter
        // and accepts shelves of 24 or 32.
        if (s.h < fh || s.h > shelfHeight(fh) + 8 || (best && s.h >= best->h)) continue;
        auto it = std::find_if(s.free.begin(), s.free.end(), [&](const Span& f) { return f.w >= fw; });
        if (it != s.free.end()) best = &s, span = &*it;
    }
    // Shelves stack downwards from the page's top, each starting as one free span of the full
    // width.
    if (!best && p.bottom + shelfHeight(fh) <= p.h && fw <= p.w) {
        p.shelves.push_back(Shelf{p.bottom, shelfHeight(fh), {Span{0, p.w}}});
        p.bottom += shelfHeight(fh);
        best = &p.shelves.back();
        span = &best->free.front();
    }
    if (!best) return false;
    out.x = span->x + kGutter;
    out.y = best->y + kGutter;
    // The text takes the left end of the span, and a span used up exactly is removed from the
    // list.
    span->x += fw;
    span->w -= fw;
    if (span->w == 0) best->free.erase(best->free.begin() + (span - best->free.data()));
    ++p.live;
    return true;
}

int TextAtlas::newPage(int w, int h) {
    // Filling a vacant slot leaves the other pages' indexes, and the Regions holding them, valid.
    auto slot = std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.id == 0; });
    if (slot == pages_.end()) slot = pages_.insert(pages_.end(), Page{});
    *slot = Page{0, w, h, 0, 0, {}};
    glGenTextures(1, &slot->id);
    glBindTexture(GL_TEXTURE_2D, slot->id);
    // Allocates storage only; the texels are undefined until upload() writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return static_cast<int>(slot - pages_.begin());
}

TextAtlas::Region TextAtlas::place(int w, int h) {
    Region r{-1, 0, 0, w, h};
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].id && placeOn(pages_[i], w, h, r)) {
            r.page = static_cast<int>(i);
            return r;
        }
    const int fw = w + 2 * kGutter, fh = h + 2 * kGutter;
    // A 1021-texel-high text needs 1025 rows, rounded to 1032, and so gets its own page. Either
    // way the new page is big enough, so the placeOn() below succeeds.
    const bool own = fw > kPageWidth || shelfHeight(fh) > kPageHeight;
    r.page = own ? newPage(fw, shelfHeight(fh)) : newPage(kPageWidth, kPageHeight);
    placeOn(pages_[static_cast<std::size_t>(r.page)], w, h, r);
    return r;
}

// The text's edge rows and columns repeated across the gutter, as a
// texture clamped at its edges would read them.
void TextAtlas::upload(const Region& r, const std::uint32_t* pixels, int pitch) {
    const int fw = r.w + 2 * kGutter, fh = r.h + 2 * kGutter;
    std::vector<std::uint32_t> framed(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh));
    for (int y = 0; y < fh; ++y) {
        // Clamping repeats the edges: for a width of 10, framed columns 0 to 13 read source
        // columns 0, 0, 0, 1 and so on to 9, 9, 9. Width and height must be at least 1.
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(std::clamp(y - kGutter, 0, r.h - 1)) * pitch;
        for (int x = 0; x < fw; ++x)
            framed[static_cast<std::size_t>(y * fw + x)] = row[std::clamp(x - kGutter, 0, r.w - 1)];
    }
    glBindTexture(GL_TEXTURE_2D, texture(r));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x - kGutter, r.y - kGutter, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
}

void TextAtlas::release(const Region& r) {
    if (r.page < 0 || static_cast<std::size_t>(r.page) >= pages_.size()) return;
    Page& p = pages_[static_cast<std::size_t>(r.page)];
    // live counts the placed regions, so each must be released just once.
    if (--p.live == 0) {
        // Empty: the first page starts again, any other goes.
        if (r.page == 0 && p.w == kPageWidth && p.h == kPageHeight) {
            p.shelves.clear();
            p.bottom = 0;
        } else {
            glDeleteTextures(1, &p.id);
            p = Page{};
        }
        return;
    }
    // A shelf is recognised by its top row, which placeOn() stored in the region plus the gutter.
    auto shelf = std::find_if(p.shelves.begin(), p.shelves.end(), [&](const Shelf& s) { return s.y == r.y - kGutter; });
    if (shelf == p.shelves.end()) return;
    const Span freed{r.x - kGutter, r.w + 2 * kGutter};
    auto& free = shelf->free;
    auto at = free.insert(std::lower_bound(free.begin(), free.end(), freed, [](const Span& a, const Span& b) { return a.x < b.x; }), freed);
    // Joins the right neighbour first, which keeps `at` valid for the left one. Freeing {100, 50}
    // between {0, 100} and {150, 50} gives {100, 100}, then {0, 200}.
    if (at + 1 != free.end() && at->x + at->w == (at + 1)->x) {
        at->w += (at + 1)->w;
        free.erase(at + 1);
    }
    if (at != free.begin() && (at - 1)->x + (at - 1)->w == at->x) {
        (at - 1)->w += at->w;
        free.erase(at);
    }
    // The top shelf all free again: its rows go back for any height.
    while (!p.shelves.empty() && p.shelves.back().free.size() == 1 && p.shelves.back().free[0].w == p.w) {
        // Repeats through the empty shelves above it, stopping at one still in use, since only the
        // last shelf can go without leaving a hole.
        p.bottom = p.shelves.back().y;
        p.shelves.pop_back();
    }
}

UvRect TextAtlas::uv(const Region& r) const {
    const Page& p = pages_[static_cast<std::size_t>(r.page)];
    const float w = static_cast<float>(p.w), h = static_cast<float>(p.h);
    return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h, static_cast<float>(r.x + r.w) / w,
            static_cast<float>(r.y + r.h) / h};
}

std::size_t TextAtlas::pages() const {
    return static_cast<std::size_t>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.id != 0; }));
}

// Every Region handed out is invalid afterwards, so TextCache::drop() clears its entries along
// with this.
void TextAtlas::drop(GlDrop how) {
    if (how == GlDrop::Delete)
        for (Page& p : pages_)
            if (p.id) glDeleteTextures(1, &p.id);
    pages_.clear();
}

}  // namespace dl::fe
