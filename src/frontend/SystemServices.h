#pragma once
// What the window build takes from SDL in place of the platform's own
// defaults: where diagnostics go, how web pages open, and the data folder on
// systems without XDG folders.

#include <filesystem>
#include <string_view>

namespace dl {
class Engine;
}

namespace dl::fe {

// Diagnostics go to SDL's log (stderr on the desktop, the system log on a phone).
void logThroughSdl();

// The engine's page opener starts the system's browser with SDL_OpenURL;
// its check of the address stays in front.
void openPagesThroughSdl(Engine& engine);

// The folder SDL gives `appName` for its saved state where the system has no
// XDG folders; empty where it has (the platform follows XDG there).
std::filesystem::path systemDataDir(std::string_view appName);

}  // namespace dl::fe
