/*
 * Turns UI text into GL textures and keeps them between frames. get() finds or renders a texture
 * and marks it as used, and endFrame() ages out those no longer asked for. Fonts are opened on
 * first use by font(), which get() and width() share, so init() must come first.
 */
#include "frontend/TextCache.h"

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
    // Opening one font now makes a broken built-in font fail at start-up rather than at the first
    // label.
    if (!ttfOpened_ || !font(24, false)) {
        error = std::string("could not open the built-in UI font (") + TTF_GetError() + ")";
        return false;
    }
    return true;
}

// Each size is its own font on the same bytes, read where they lie.
TTF_Font* TextCache::font(int size, bool bold) {
    // The null entry goes in before the font is opened, so a failed open is remembered and not
    // tried again.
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

// The reference points into entries_, so endFrame() or drop() can end its life. Text is rendered
// white, so colour is not part of the key. Empty text and failures give a texture with id 0; a
// failed rendering is tried again on the next call.
const TextTexture& TextCache::get(const std::string& text, int size, int wrap, int align, bool bold) {
    Entry& e = entries_[{text, size, wrap, align, bold}];
    e.lastUsed = frame_;
    if (e.tex.id || text.empty()) return e.tex;
    TTF_Font* f = font(size, bold);
    if (!f) return e.tex;
    // The font is shared by entries of differing alignment, so this is set before each rendering.
    TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_LEFT
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
                              : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return e.tex;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return e.tex;
    glGenTextures(1, &e.tex.id);
    glBindTexture(GL_TEXTURE_2D, e.tex.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // SDL may pad its rows, so GL is told the real row length in pixels, 4 bytes each. It is set
    // back to 0 afterwards, or later uploads would be read with this width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.tex.w = rgba->w;
    e.tex.h = rgba->h;
    SDL_FreeSurface(rgba);
    return e.tex;
}

// Without GlDrop::Delete the texture ids are forgotten with no GL call. Fonts stay open either
// way, so get() can render everything again. The count returned includes entries that have no
// texture.
std::size_t TextCache::drop(GlDrop how) {
    const std::size_t n = entries_.size();
    if (how == GlDrop::Delete)
        for (auto& [key, e] : entries_) glDeleteTextures(1, &e.tex.id);
    entries_.clear();
    widths_.clear();
    return n;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 10 survives while frame_ is at most 130 and goes when it
        // reaches 131.
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.tex.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dl::fe
