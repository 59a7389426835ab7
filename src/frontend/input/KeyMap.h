#pragma once
// SDL key codes to the engine's key codes: printable keys are their
// lower-case ASCII code, arrows, shifts and controls have codes of their own.

#include <optional>

namespace dl::fe {

// The engine's code for an SDL key (its key code, and its scancode when
// known), or nullopt for keys the game never reads. A phone's back key is
// Escape: it pauses the race and asks to quit where Escape does.
std::optional<int> engineKeyFor(int sdlKeycode, int sdlScancode = 0);

}  // namespace dl::fe
