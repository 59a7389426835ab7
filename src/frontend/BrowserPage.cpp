#include "frontend/BrowserPage.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
// EM_ASM's JavaScript names its arguments $0, $1 ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/share/PageOpener.h"
#include "platform/share/ShareSheet.h"
#include "platform/store/LastingStorage.h"

namespace dl::fe::page {

namespace {

Hooks gHooks;
std::optional<int> gAngle;
constexpr const char* kCanvas = "#canvas";

void onFrame() {
    if (!gHooks.frame || gHooks.frame()) return;
    emscripten_cancel_main_loop();
    const int code = gHooks.end ? gHooks.end() : 0;
    gHooks = {};
    std::fflush(stdout);
    MAIN_THREAD_EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, code);
}

void pushKey(SDL_Scancode scancode, SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = code;
    SDL_PushEvent(&e);
}

void pushAppEvent(std::uint32_t type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// The browser took the GPU away: asking for the context back (the default
// is to lose it for good). Once it is back, the window hears what a phone's
// new context says, and every renderer builds its objects again.
EM_BOOL onContextLost(int, const void*, void*) { return EM_TRUE; }
EM_BOOL onContextRestored(int, const void*, void*) {
    pushAppEvent(SDL_RENDER_DEVICE_RESET);
    return EM_TRUE;
}

}  // namespace

void run(Hooks hooks) {
    gHooks = std::move(hooks);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
    if (gHooks.drive) emscripten_exit_with_live_runtime();
    // 0: the browser's own pace (requestAnimationFrame); the stack is kept.
    emscripten_set_main_loop(onFrame, 0, 1);
    __builtin_unreachable();
}

std::optional<int> screenAngle() { return gAngle; }

void fitCanvas(float maxPixelRatio) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
        return;
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), static_cast<double>(maxPixelRatio));
    const int w = static_cast<int>(std::lround(cssW * ratio)), h = static_cast<int>(std::lround(cssH * ratio));
    int nowW = 0, nowH = 0;
    emscripten_get_canvas_element_size(kCanvas, &nowW, &nowH);
    if (nowW != w || nowH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}

void toggleFullscreen() {
    MAIN_THREAD_EM_ASM({
        var page = document.documentElement;
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
        else if (page.requestFullscreen) page.requestFullscreen({navigationUI : 'hide'}).catch(function () {});
    });
}

bool canvasPixels(int& w, int& h) {
    return emscripten_get_canvas_element_size(kCanvas, &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w > 0 && h > 0;
}

void provideBrowserServices(Engine& engine) {
    if (PageOpener* pages = engine.service<PageOpener>())
        pages->setLauncher("the browser", [](const std::string& address) {
            // A new tab that cannot reach back into the game's page.
            return MAIN_THREAD_EM_ASM_INT(
                       {
                           var tab = window.open(UTF8ToString($0), '_blank');
                           if (!tab) return 0;
                           tab.opener = null;
                           return 1;
                       },
                       address.c_str()) != 0;
        });
    if (ShareSheet* share = engine.service<ShareSheet>())
        share->setClipboard([](const std::string& text) {
            MAIN_THREAD_EM_ASM({ if (Module.shareText) Module.shareText(UTF8ToString($0)); }, text.c_str());
        });
}

}  // namespace dl::fe::page

// --- the page's calls (web/shell.js) ---

extern "C" {

// One driver command line in, its answer line out (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* dustline_drive(const char* line) {
    static std::string answer;
    using dl::fe::page::gHooks;
    answer = gHooks.drive ? gHooks.drive(line ? line : "")
                          : R"({"ok":false,"error":"the driver answers only in a page opened with ?drive"})";
    return answer.c_str();
}

// The phone's back gesture: the back key, which the game takes for Escape.
EMSCRIPTEN_KEEPALIVE void dustline_back() {
    dl::fe::page::pushKey(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, true);
    dl::fe::page::pushKey(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, false);
}

// The page hidden (another tab, the phone's home screen) or shown again:
// what an app going to the background and coming back hears.
EMSCRIPTEN_KEEPALIVE void dustline_visibility(int hidden) {
    if (hidden) {
        dl::fe::page::pushAppEvent(SDL_APP_WILLENTERBACKGROUND);
        dl::fe::page::pushAppEvent(SDL_APP_DIDENTERBACKGROUND);
    } else {
        dl::fe::page::pushAppEvent(SDL_APP_WILLENTERFOREGROUND);
        dl::fe::page::pushAppEvent(SDL_APP_DIDENTERFOREGROUND);
    }
}

// One accelerometer reading in m/s², the device's axes, as a phone's sensor
// gives it to SDL elsewhere.
EMSCRIPTEN_KEEPALIVE void dustline_accel(double x, double y, double z) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = -1;  // no sensor SDL knows: the page's
    e.sensor.data[0] = static_cast<float>(x);
    e.sensor.data[1] = static_cast<float>(y);
    e.sensor.data[2] = static_cast<float>(z);
    SDL_PushEvent(&e);
}

EMSCRIPTEN_KEEPALIVE void dustline_orientation(int degrees) { dl::fe::page::gAngle = ((degrees % 360) + 360) % 360; }

// The browser would not keep the saves (`why` is a short reason, "the
// browser's storage is full"); an empty reason: it keeps them again.
EMSCRIPTEN_KEEPALIVE void dustline_storage_failed(const char* why) {
    const std::string reason = why ? why : "";
    dl::store::setLastingStorageProblem(reason.empty() ? "" : "Progress cannot be saved: " + reason);
}

}  // extern "C"

#else

namespace dl::fe::page {

// What the desktop's shared code asks: it has no page to say anything.
std::optional<int> screenAngle() { return std::nullopt; }
void fitCanvas(float) {}

}  // namespace dl::fe::page

#endif
