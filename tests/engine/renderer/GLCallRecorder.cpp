// A thin recording layer in front of libGLESv2: this program defines the GL
// entry points the state cache and programs use, logs each call while a test
// records, and forwards it to the driver's own function.
#include <dlfcn.h>

#include <GLES2/gl2.h>

#include "tests/engine/renderer/GLTestContext.h"

namespace engine::test {

namespace {
// Gates only the logging. The wrappers forward to the driver whether or not a test records, so
// drawing works the same in both cases.
bool recording = false;
// Built on first use, so the log is ready in whatever order the program's static objects are set
// up.
std::vector<GLCall>& callLog() {
    static std::vector<GLCall> calls;
    return calls;
}
}  // namespace

// Empties the log first, so counts begin at zero again and entries of an earlier recording are
// lost.
void GLCallLog::start() {
    callLog().clear();
    recording = true;
}
// Keeps the entries, so a test can stop first and then read calls() or count().
void GLCallLog::stop() { recording = false; }
// Hands out the live log, not a copy: a wrapped GL call made while recording may move its storage,
// and start() empties it.
const std::vector<GLCall>& GLCallLog::calls() { return callLog(); }
// Compares whole names, adding 0 or 1 per entry, so glUniform4f does not count calls of
// glUniform4fv.
int GLCallLog::count(const std::string& name) {
    int n = 0;
    for (const auto& call : callLog()) n += call.name == name;
    return n;
}
// A null text is stored as an empty string, because a std::string must not be built from null.
void GLCallLog::record(const char* name, long a, long b, const char* text) {
    if (recording) callLog().push_back({name, a, b, text ? text : ""});
}

}  // namespace engine::test

namespace {
template <typename F>
F next(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    if (!fn) abort();
    return reinterpret_cast<F>(fn);
}
}  // namespace

#define ENGINE_FORWARD(name, params, args, a, b)                                      \
    extern "C" void GL_APIENTRY name params {                                          \
        static auto real = next<void(GL_APIENTRY*) params>(#name);                     \
        engine::test::GLCallLog::record(#name, long(a), long(b));                      \
        real args;                                                                     \
    }

// Calls with one argument log 0 as the second value. The float setters log only the location,
// since a cast to long would cut 0.5 down to 0. glDeleteTextures logs the first name alone, and
// reads it only when n is above 0.
ENGINE_FORWARD(glUseProgram, (GLuint p), (p), p, 0)
ENGINE_FORWARD(glEnable, (GLenum cap), (cap), cap, 0)
ENGINE_FORWARD(glDisable, (GLenum cap), (cap), cap, 0)
ENGINE_FORWARD(glBlendFunc, (GLenum s, GLenum d), (s, d), s, d)
ENGINE_FORWARD(glActiveTexture, (GLenum unit), (unit), unit, 0)
ENGINE_FORWARD(glBindTexture, (GLenum target, GLuint t), (target, t), target, t)
ENGINE_FORWARD(glDeleteTextures, (GLsizei n, const GLuint* t), (n, t), n, n > 0 ? t[0] : 0)
ENGINE_FORWARD(glEnableVertexAttribArray, (GLuint i), (i), i, 0)
ENGINE_FORWARD(glDisableVertexAttribArray, (GLuint i), (i), i, 0)
ENGINE_FORWARD(glUniform1i, (GLint l, GLint v), (l, v), l, v)
ENGINE_FORWARD(glUniform1f, (GLint l, GLfloat v), (l, v), l, 0)
ENGINE_FORWARD(glUniform3f, (GLint l, GLfloat x, GLfloat y, GLfloat z), (l, x, y, z), l, 0)
ENGINE_FORWARD(glUniform4f, (GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (l, x, y, z, w), l, 0)
ENGINE_FORWARD(glUniform4fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v), l, n)
ENGINE_FORWARD(glUniform1fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v), l, n)
ENGINE_FORWARD(glUniformMatrix3fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v), l, n)
ENGINE_FORWARD(glUniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v), l, n)
ENGINE_FORWARD(glLinkProgram, (GLuint p), (p), p, 0)
ENGINE_FORWARD(glDeleteProgram, (GLuint p), (p), p, 0)

extern "C" void GL_APIENTRY glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    // Written out by hand because the macro passes no text, and tests need the attribute's name to
    // tell the bindings of one program apart.
    static auto real = next<void(GL_APIENTRY*)(GLuint, GLuint, const GLchar*)>("glBindAttribLocation");
    engine::test::GLCallLog::record("glBindAttribLocation", long(program), long(index), name);
    real(program, index, name);
}
