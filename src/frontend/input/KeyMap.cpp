/*
 * Looks a key up in a fixed table first and by character range after, so Return, Tab and the other
 * keys below 32 are settled before the range tests.
 */
#include "frontend/input/KeyMap.h"

#include <SDL.h>

#include "platform/engine/Engine.h"

namespace dl::fe {

std::optional<int> engineKeyFor(int k, int scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK) return keycode::Escape;
    switch (k) {
        case SDLK_UP: return keycode::UpArrow;
        case SDLK_DOWN: return keycode::DownArrow;
        case SDLK_LEFT: return keycode::LeftArrow;
        case SDLK_RIGHT: return keycode::RightArrow;
        case SDLK_LSHIFT: return keycode::LeftShift;
        case SDLK_RSHIFT: return keycode::RightShift;
        case SDLK_LCTRL: return keycode::LeftControl;
        case SDLK_RCTRL: return keycode::RightControl;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return keycode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keycode::Return;
        case SDLK_BACKSPACE: return keycode::Backspace;
        case SDLK_TAB: return keycode::Tab;
        default: break;
    }
    // Has to stand before the next test, which would pass 'A' (65) through unchanged; here it
    // becomes 97, 'a'.
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k >= 32 && k < 127) return k;
    return std::nullopt;
}

}  // namespace dl::fe
