// Every front-end test runs on SDL's offscreen video driver (no X server),
// the silent audio driver and Mesa held to OpenGL 3.3, unless whoever runs
// the tests set those variables already. Set here, before main and before
// SDL or Mesa look, so a test binary run by hand behaves as under CTest
// (whose discovered tests keep only the first of a list of variables).
#include <cstdlib>
#include <utility>

namespace {

const bool kEnvironment = [] {
    for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "offscreen"}, std::pair{"SDL_AUDIODRIVER", "dummy"},
                                      std::pair{"MESA_GL_VERSION_OVERRIDE", "3.3"},
                                      std::pair{"MESA_GLSL_VERSION_OVERRIDE", "330"}})
        setenv(name, value, 0);
    return true;
}();

}  // namespace
