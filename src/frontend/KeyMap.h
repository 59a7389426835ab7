#pragma once
// SDL key codes to the engine's key codes: printable keys are their
// lower-case ASCII code, arrows, shifts and controls have codes of their own.

#include <optional>

namespace dl::fe {

// The engine's code for an SDL key code, or nullopt for keys the game never reads.
std::optional<int> engineKeyFor(int sdlKeycode);

}  // namespace dl::fe
