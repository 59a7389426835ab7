/*
 * Connects the engine's diagnostics and page opening to SDL by installing callbacks, and asks SDL
 * for a data folder where XDG folders are not used.
 */
#include "frontend/SystemServices.h"

#include <SDL.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/os/Os.h"
#include "platform/share/PageOpener.h"

namespace dl::fe {

namespace {

SDL_LogPriority priorityOf(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return SDL_LOG_PRIORITY_INFO;
        case LogLevel::Warning: return SDL_LOG_PRIORITY_WARN;
        case LogLevel::Error: return SDL_LOG_PRIORITY_ERROR;
    }
    return SDL_LOG_PRIORITY_INFO;
}

}  // namespace

void logThroughSdl() {
    // The name is read once, here, and kept in the sink. The line is passed with its length
    // because a string_view need not end in a null, and as an argument so that a percent sign in
    // it is not read as a format.
    setDiagnosticSink([name = diagnosticName()](LogLevel level, std::string_view line) {
        const int length = static_cast<int>(line.size());
        if (name.empty())
            SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priorityOf(level), "%.*s", length, line.data());
        else
            SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priorityOf(level), "%s: %.*s", name.c_str(), length,
                           line.data());
    });
}

void openPagesThroughSdl(Engine& engine) {
    PageOpener* pages = engine.service<PageOpener>();
    if (!pages) return;
    pages->setLauncher("the system's browser",
                       [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
}

std::filesystem::path systemDataDir(std::string_view appName) {
    if constexpr (os::kXdgDataFolders) return {};
    const std::string app(appName);
    char* path = SDL_GetPrefPath(app.c_str(), app.c_str());
    if (!path) return {};
    std::filesystem::path dir(path);
    // SDL allocated this string, so it is freed here, after dir has taken its copy.
    SDL_free(path);
    return dir;
}

}  // namespace dl::fe
