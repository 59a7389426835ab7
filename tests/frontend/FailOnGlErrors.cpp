// Every run of the front-end tests checks GL errors at each frame: a GL
// error in this process fails the test that raised it, and the game's
// runs started by the tests end with exit code 3 when one of their frames
// raised one (so their test fails on the exit code).

#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/gl/Gl.h"

namespace {

[[maybe_unused]] const bool kGlErrorsFailTests = [] {
    ::setenv("DUSTLINE_GL_CHECK", "fail", 1);
    dl::fe::setGlErrorSink([](const std::string& line) { ADD_FAILURE() << line; });
    return true;
}();

}  // namespace
