#include "frontend/ui/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>

namespace dl::fe {

namespace embedded {
// DejaVu Sans and DejaVu Sans Bold, built in (src/frontend/CMakeLists.txt).
extern const unsigned char kUiFont[];
extern const std::size_t kUiFontSize;
extern const unsigned char kUiFontBold[];
extern const std::size_t kUiFontBoldSize;
}  // namespace embedded

TextCache::~TextCache() {
    drop(GlDrop::Delete);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfOpened_) TTF_Quit();  // only the cache that opened the library closes it
}

bool TextCache::init(std::string& error) {
    ttfOpened_ = TTF_Init() == 0;
    if (!ttfOpened_ || !font(24, false)) {
        error = std::string("could not open the built-in UI font (") + TTF_GetError() + ")";
        return false;
    }
    return true;
}

// Each size is its own font on the same bytes, read where they lie.
TTF_Font* TextCache::font(int size, bool bold) {
    auto [it, fresh] = fonts_.try_emplace({size, bold}, nullptr);
    if (fresh) {
        const unsigned char* data = bold ? embedded::kUiFontBold : embedded::kUiFont;
        const std::size_t bytes = bold ? embedded::kUiFontBoldSize : embedded::kUiFontSize;
        if (SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(bytes)))
            it->second = TTF_OpenFontRW(rw, 1, size);
    }
    return it->second;
}

// Measuring shapes the text, so widths are remembered: the UI measures the
// same labels every frame to fit them in their boxes.
int TextCache::width(const std::string& text, int size, bool bold) {
    auto key = std::make_tuple(text, size, bold);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_Font* f = font(size, bold)) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    if (widths_.size() >= kMaxWidths) widths_.clear();  // a clock's labels keep changing
    widths_.emplace(std::move(key), w);
    return w;
}

const TextTexture& TextCache::get(const std::string& text, int size, int wrap, int align, bool bold) {
    Entry& e = entries_[{text, size, wrap, align, bold}];
    e.lastUsed = frame_;
    if (e.tex.id || text.empty()) return e.tex;
    if (TTF_Font* f = font(size, bold)) render(e, text, f, wrap, align);
    return e.tex;
}

// White text, as RGBA bytes in memory order, into a place of its own size
// in the atlas.
void TextCache::render(Entry& e, const std::string& text, TTF_Font* f, int wrap, int align) {
    TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_LEFT
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
                              : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    if (rgba->w > 0 && rgba->h > 0) {
        e.region = atlas_.place(rgba->w, rgba->h);
        atlas_.upload(e.region, static_cast<const std::uint32_t*>(rgba->pixels), rgba->pitch / 4);
        e.tex = TextTexture{atlas_.texture(e.region), rgba->w, rgba->h, atlas_.uv(e.region)};
    }
    SDL_FreeSurface(rgba);
}

std::size_t TextCache::drop(GlDrop how) {
    const std::size_t n = entries_.size();
    atlas_.drop(how);
    entries_.clear();
    widths_.clear();
    return n;
}

// Strings not drawn for two seconds give their place back. The frame's
// quads were drawn before this, so a place taken again next frame is
// never read by one of them.
void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex.id) atlas_.release(it->second.region);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dl::fe
