/*
 * Turns an SDL key into the engine's key code: the back scancode wins first, then the named keys,
 * then plain ASCII, and anything left gives nullopt.
 */
#include "frontend/KeyMap.h"

#include <SDL.h>

#include "platform/engine/Engine.h"

namespace dl::fe {

std::optional<int> engineKeyFor(int k, int scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK) return key::Escape;
    switch (k) {
        case SDLK_UP: return key::UpArrow;
        case SDLK_DOWN: return key::DownArrow;
        case SDLK_LEFT: return key::LeftArrow;
        case SDLK_RIGHT: return key::RightArrow;
        case SDLK_LSHIFT: return key::LeftShift;
        case SDLK_RSHIFT: return key::RightShift;
        case SDLK_LCTRL: return key::LeftControl;
        case SDLK_RCTRL: return key::RightControl;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return key::Return;
        case SDLK_BACKSPACE: return key::Backspace;
        case SDLK_TAB: return key::Tab;
        default: break;
    }
    // Capitals fold to lower case: 'A' (65) gives 65 - 65 + 97 = 97, 'a'.
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    // 127, Delete, is left out and gives nullopt.
    if (k >= 32 && k < 127) return k;
    return std::nullopt;
}

}  // namespace dl::fe
