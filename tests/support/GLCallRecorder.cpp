// A thin recording layer in front of libGLESv2: the entry points below are
// defined in the test program itself, so the engine's calls land here first;
// each is logged while a test records and forwarded to the driver's function.
#include "tests/support/GLCallRecorder.h"

#include <dlfcn.h>

#include <GLES2/gl2.h>

#include <cstdlib>

namespace testsupport {

namespace {
// Off until start(), so GL calls made before that are forwarded without being logged.
bool recording = false;
// The vector is built on first use, so it does not depend on the order in which static objects are
// initialised.
std::vector<GLCall>& callLog() {
    static std::vector<GLCall> calls;
    return calls;
}
}  // namespace

void GLCallLog::start() {
    callLog().clear();
    recording = true;
}
// The entries stay after a stop, so a test can end recording first and then look at what was
// logged; the next start() clears them.
void GLCallLog::stop() { recording = false; }
// This is the live log, not a copy: calls recorded later can move its elements, and start()
// empties it.
const std::vector<GLCall>& GLCallLog::calls() { return callLog(); }
int GLCallLog::count(const std::string& name) {
    int n = 0;
    // Each comparison adds 0 or 1. The whole name must match, so counting glUniform1f leaves out
    // glUniform1fv.
    for (const auto& call : callLog()) n += call.name == name;
    return n;
}
void GLCallLog::record(const char* name, long a, long b, const char* text) {
    // A std::string cannot be built from a null pointer, so a call without text is logged with an
    // empty one.
    if (recording) callLog().push_back({name, a, b, text ? text : ""});
}

}  // namespace testsupport

namespace {
template <typename F>
F driverFunction(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this program. A default lookup could find the
    // wrapper of the same name defined here, which would then call itself without end.
    void* fn = dlsym(RTLD_NEXT, name);
    // Without a function to forward to, the wrapper would jump through a null pointer, so the
    // program stops here instead.
    if (!fn) abort();
    return reinterpret_cast<F>(fn);
}
}  // namespace

// Each use defines one C-linkage function with the GL signature; params and args bring their own
// parentheses. The driver's function is looked up on the first call and kept in the static. The a
// and b expressions may use the parameters and are converted to long: glBufferData with 256 bytes
// and null data logs b as -256, which tells an allocation from an upload, and glDeleteTextures
// logs the count and the first id, or 0 when the count is 0. Uniforms that take float values log 0
// in their place.
#define TESTSUPPORT_RECORD(name, params, args, a, b)                              \
    extern "C" void GL_APIENTRY name params {                                      \
        static auto real = driverFunction<void(GL_APIENTRY*) params>(#name);       \
        testsupport::GLCallLog::record(#name, long(a), long(b));                   \
        real args;                                                                 \
    }

// State, programs and uniforms.
TESTSUPPORT_RECORD(glUseProgram, (GLuint p), (p), p, 0)
TESTSUPPORT_RECORD(glEnable, (GLenum cap), (cap), cap, 0)
TESTSUPPORT_RECORD(glDisable, (GLenum cap), (cap), cap, 0)
TESTSUPPORT_RECORD(glBlendFunc, (GLenum s, GLenum d), (s, d), s, d)
TESTSUPPORT_RECORD(glActiveTexture, (GLenum unit), (unit), unit, 0)
TESTSUPPORT_RECORD(glBindTexture, (GLenum target, GLuint t), (target, t), target, t)
TESTSUPPORT_RECORD(glDeleteTextures, (GLsizei n, const GLuint* t), (n, t), n, n > 0 ? t[0] : 0)
TESTSUPPORT_RECORD(glEnableVertexAttribArray, (GLuint i), (i), i, 0)
TESTSUPPORT_RECORD(glDisableVertexAttribArray, (GLuint i), (i), i, 0)
TESTSUPPORT_RECORD(glUniform1i, (GLint l, GLint v), (l, v), l, v)
TESTSUPPORT_RECORD(glUniform1f, (GLint l, GLfloat v), (l, v), l, 0)
TESTSUPPORT_RECORD(glUniform3f, (GLint l, GLfloat x, GLfloat y, GLfloat z), (l, x, y, z), l, 0)
TESTSUPPORT_RECORD(glUniform4f, (GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (l, x, y, z, w), l, 0)
TESTSUPPORT_RECORD(glUniform4fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v), l, n)
TESTSUPPORT_RECORD(glUniform1fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v), l, n)
TESTSUPPORT_RECORD(glUniformMatrix3fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v), l, n)
TESTSUPPORT_RECORD(glUniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v), l, n)
TESTSUPPORT_RECORD(glLinkProgram, (GLuint p), (p), p, 0)
TESTSUPPORT_RECORD(glDeleteProgram, (GLuint p), (p), p, 0)

// Buffer uploads, draws, pixel store and textures.
TESTSUPPORT_RECORD(glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
                   (target, size, data, usage), target, data ? size : -size)
TESTSUPPORT_RECORD(glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
                   (target, offset, size, data), target, size)
TESTSUPPORT_RECORD(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                   (mode, count, type, indices), count, reinterpret_cast<long>(indices))
TESTSUPPORT_RECORD(glFinish, (void), (), 0, 0)
TESTSUPPORT_RECORD(glPixelStorei, (GLenum name, GLint param), (name, param), name, param)
TESTSUPPORT_RECORD(glTexParameteri, (GLenum target, GLenum name, GLint param), (target, name, param), name, param)
TESTSUPPORT_RECORD(glTexImage2D,
                   (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels),
                   (target, level, internalformat, width, height, border, format, type, pixels), width, height)

extern "C" void GL_APIENTRY glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    // Written out by hand because the macro has no way to pass text, and here the attribute's name
    // belongs in the log entry.
    static auto real = driverFunction<void(GL_APIENTRY*)(GLuint, GLuint, const GLchar*)>("glBindAttribLocation");
    testsupport::GLCallLog::record("glBindAttribLocation", long(program), long(index), name);
    real(program, index, name);
}
