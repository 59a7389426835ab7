/*
 * Collects GL's pending error flags into one line of names, and passes reported lines to a sink
 * or, with none set, to the log. The sink is one global pointer, so setting it replaces the
 * previous one and null brings the log back.
 */
#include <cstdio>

#include "frontend/gl/Gl.h"
#include "platform/engine/Log.h"

namespace dl::fe {

namespace {

GlErrorSink gSink = nullptr;

// A lost context may keep answering with an error; a frame's worth is enough.
constexpr int kMostErrorsRead = 16;

std::string nameOf(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_CONTEXT_LOST: return "GL_CONTEXT_LOST";
        default: break;
    }
    char hex[16];
    // A code without a name here is still reported, as hexadecimal.
    std::snprintf(hex, sizeof hex, "0x%04x", e);
    return hex;
}

}  // namespace

std::string drainGlErrors() {
    std::string names;
    for (int i = 0; i < kMostErrorsRead; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        const std::string name = nameOf(e);
        // Repeats are dropped by a substring search, which works because none of the GL names
        // above contains another.
        if (names.find(name) != std::string::npos) continue;
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

void setGlErrorSink(GlErrorSink sink) { gSink = sink; }

void reportGlError(const std::string& line) {
    if (gSink) {
        gSink(line);
        return;
    }
    diagnostic(LogLevel::Error, line);
}

}  // namespace dl::fe
