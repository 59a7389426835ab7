/*
 * Compiles two shader bodies behind a shared header and links them into a program. One global flag
 * picks the header and is read at each compile, so it must match the context before the first
 * build; programs already built keep theirs. A failed compile or link deletes the objects made so
 * far and returns 0.
 */
#include "frontend/gl/Gl.h"

namespace dl::fe {

namespace {

bool gEs = false;

std::string header() {
    return gEs ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

GLuint compile(GLenum kind, const char* body, std::string& error) {
    // GLSL wants the version line before any other code, so the header goes first.
    const std::string source = header() + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool glIsEs() { return gEs; }
void setGlIsEs(bool es) { gEs = es; }

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at linking, so they are bound before it. Vertex layouts must
    // use these same numbers.
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aNormal");
    glBindAttribLocation(program, 2, "aUv");
    glBindAttribLocation(program, 3, "aColor");
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
}

}  // namespace dl::fe
