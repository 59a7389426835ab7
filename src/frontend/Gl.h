#pragma once
// OpenGL through libepoxy, and the few helpers every drawing file uses.
// Shaders are written once for both OpenGL 3.3 core and OpenGL ES 3.0:
// only the first line differs.

#include <epoxy/gl.h>

#include <string>

namespace dl::fe {

// True when the context is OpenGL ES (set once the window has its context).
bool glIsEs();
void setGlIsEs(bool es);

// A linked program from vertex and fragment source bodies (without the
// #version line), or 0 with the compiler's message in `error`.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace dl::fe
