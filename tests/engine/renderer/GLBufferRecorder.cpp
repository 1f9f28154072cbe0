// More of the recording layer (see GLCallRecorder.cpp): buffer uploads, draws
// and pixel-store calls, logged while a test records.
#include <dlfcn.h>

#include <GLES2/gl2.h>

#include <cstdlib>

#include "tests/engine/renderer/GLTestContext.h"

namespace {
// RTLD_NEXT makes dlsym search the libraries loaded after this one, so it finds the driver's
// function and not the wrapper of the same name below, which would end up calling itself.
template <typename F>
F nextGL(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    // Without its target a wrapper has nothing to forward to, so the program stops here instead of
    // calling through null.
    if (!fn) abort();
    return reinterpret_cast<F>(fn);
}
}  // namespace

// The static is looked up once, on the entry point's first call. a and b are expressions over the
// parameters and must convert to long.
#define ENGINE_RECORD(name, params, args, a, b)                        \
    extern "C" void GL_APIENTRY name params {                           \
        static auto real = nextGL<void(GL_APIENTRY*) params>(#name);    \
        engine::test::GLCallLog::record(#name, long(a), long(b));       \
        real args;                                                      \
    }

// A null data pointer only reserves storage and is logged as a negative size: 64 bytes give b = 64
// with data and -64 without.
ENGINE_RECORD(glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
              (target, size, data, usage), target, data ? size : -size)
ENGINE_RECORD(glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
              (target, offset, size, data), target, size)
ENGINE_RECORD(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
              (mode, count, type, indices), count, reinterpret_cast<long>(indices))
ENGINE_RECORD(glPixelStorei, (GLenum name, GLint param), (name, param), name, param)
ENGINE_RECORD(glTexParameteri, (GLenum target, GLenum name, GLint param), (target, name, param), name, param)
ENGINE_RECORD(glTexImage2D,
              (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
               GLenum format, GLenum type, const void* pixels),
              (target, level, internalformat, width, height, border, format, type, pixels), width, height)
