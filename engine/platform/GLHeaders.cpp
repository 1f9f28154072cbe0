/*
 * Looks up the OES vertex array and map buffer functions at run time and keeps them in global
 * pointers. Each load function fills its own group through resolve, which asks the EGL loader for
 * the address. Call the load function and check its answer before calling through a pointer, since
 * the pointers start as null.
 */
#include "engine/platform/GLHeaders.h"

#include <dlfcn.h>

namespace engine {

namespace glext {

PFNGLGENVERTEXARRAYSOESPROC genVertexArraysOES = nullptr;
PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayOES = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysOES = nullptr;
PFNGLISVERTEXARRAYOESPROC isVertexArrayOES = nullptr;
PFNGLMAPBUFFEROESPROC mapBufferOES = nullptr;
PFNGLUNMAPBUFFEROESPROC unmapBufferOES = nullptr;
PFNGLGETBUFFERPOINTERVOESPROC getBufferPointervOES = nullptr;

namespace {

using GetProcAddress = void* (*)(const char*);

// Extension entry points come from EGL's loader, which libGLESv2 does not
// export; it is looked up at run time, so resolving needs no EGL link.
GetProcAddress procAddressLoader() {
    // The static runs the lookup once and keeps its result, a null one included.
    static GetProcAddress loader = [] {
        void* fn = dlsym(RTLD_DEFAULT, "eglGetProcAddress");
        if (!fn) {
            if (void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL)) fn = dlsym(egl, "eglGetProcAddress");
        }
        return reinterpret_cast<GetProcAddress>(fn);
    }();
    return loader;
}

// Leaves a pointer that is already set alone, so a repeated load asks only for those still null.
template <typename F>
void resolve(F& fn, const char* name) {
    if (fn) return;
    if (GetProcAddress loader = procAddressLoader()) fn = reinterpret_cast<F>(loader(name));
}

}  // namespace

bool loadVertexArrayObject() {
    resolve(genVertexArraysOES, "glGenVertexArraysOES");
    resolve(bindVertexArrayOES, "glBindVertexArrayOES");
    resolve(deleteVertexArraysOES, "glDeleteVertexArraysOES");
    resolve(isVertexArrayOES, "glIsVertexArrayOES");
    // Check this result and not a single pointer: with one entry point missing, the others may
    // still be set.
    return genVertexArraysOES && bindVertexArrayOES && deleteVertexArraysOES && isVertexArrayOES;
}

bool loadMapBuffer() {
    resolve(mapBufferOES, "glMapBufferOES");
    resolve(unmapBufferOES, "glUnmapBufferOES");
    resolve(getBufferPointervOES, "glGetBufferPointervOES");
    return mapBufferOES && unmapBufferOES && getBufferPointervOES;
}

}  // namespace glext

}  // namespace engine
