#pragma once
// OpenGL through libepoxy, and the few helpers every drawing file uses.
// Shaders are written once for both OpenGL 3.3 core and OpenGL ES 3.0:
// only the first line differs. The browser build has WebGL 2, which is
// OpenGL ES 3.0, through Emscripten's own headers.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// Desktop GL's names for what the shared code asks only of desktop contexts.
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
#ifndef GL_CONTEXT_LOST
#define GL_CONTEXT_LOST 0x0507
#endif
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace dl::fe {

// True when the context is OpenGL ES (set once the window has its context).
bool glIsEs();
void setGlIsEs(bool es);

// The names of the GL errors raised since the last call, comma-separated
// ("GL_INVALID_OPERATION, GL_INVALID_ENUM"), or empty when there were none.
// Drains the GL's error flags.
std::string drainGlErrors();

// Where a reported GL error's line goes: stderr, unless a sink is set (the
// front end's tests make each line a test failure).
using GlErrorSink = void (*)(const std::string& line);
void setGlErrorSink(GlErrorSink sink);
void reportGlError(const std::string& line);

// A linked program from vertex and fragment source bodies (without the
// #version line), or 0 with the compiler's message in `error`.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace dl::fe
