// What SDL is told before the window is made, for a phone: the window is
// landscape only (turned upright, the phone keeps the wide picture), and the
// back key comes to the game as a key (it pauses or asks to quit, as Escape
// does) rather than closing the app at once.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/FrontEnd.h"
#include "platform/engine/Engine.h"

namespace dl::fe {
namespace {

TEST(PhoneHintsTest, TheWindowIsLandscapeOnlyAndTheBackKeyIsTheGames) {
    SDL_ResetHint(SDL_HINT_ORIENTATIONS);
    SDL_ResetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON);
    bool made = false;
    std::string orientations, trapBack;
    // The game is made once the window is open; making none ends the run there.
    const int code = runWindow(
        [&]() -> std::unique_ptr<Engine> {
            made = true;
            const char* o = SDL_GetHint(SDL_HINT_ORIENTATIONS);
            const char* t = SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON);
            orientations = o ? o : "unset";
            trapBack = t ? t : "unset";
            return nullptr;
        },
        FrontEndOptions{});
    if (!made) GTEST_SKIP() << "no window here (exit " << code << ")";
    EXPECT_EQ(orientations, "LandscapeLeft LandscapeRight");
    EXPECT_EQ(trapBack, "1");
    EXPECT_EQ(code, 2);
}

}  // namespace
}  // namespace dl::fe
