#pragma once
// The text of a `--play` script, read into its commands (ScriptedPlayer in
// Play.h runs them; the commands are listed there and in docs/frontend.md).

#include <SDL.h>

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace dl::fe {

struct PlayLine {
    int number = 0;  // in the script file
    std::string verb, arg;
    double seconds = 0.0;
    std::vector<SDL_Keycode> keys;  // `key` and `hold`: the keys pressed together, in the order named
};

// The key a script names (`up`, `space`, ...), if there is one.
std::optional<SDL_Keycode> keyNamed(const std::string& name);

// Every command of a script, or nothing with `error` naming the first bad
// line as "`source` line N: what is wrong".
std::optional<std::vector<PlayLine>> readPlayScript(std::istream& in, const std::string& source, std::string& error);

}  // namespace dl::fe
