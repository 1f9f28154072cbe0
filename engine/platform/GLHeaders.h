#pragma once

// The one way to the GL ES 2.0 declarations, for .cpp files that call GL: the
// view that owns the context, and the renderer, configuration and director
// above it. Headers forward-declare what they need instead
// (engine/renderer/GLTypes.h).

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine::glext {

// OES vertex array objects: resolved once from the driver. Answers true when
// every entry point is there; the pointers stay null otherwise.
bool loadVertexArrayObject();
extern PFNGLGENVERTEXARRAYSOESPROC genVertexArraysOES;
extern PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayOES;
extern PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysOES;
extern PFNGLISVERTEXARRAYOESPROC isVertexArrayOES;

// OES map buffer, resolved the same way.
bool loadMapBuffer();
extern PFNGLMAPBUFFEROESPROC mapBufferOES;
extern PFNGLUNMAPBUFFEROESPROC unmapBufferOES;
extern PFNGLGETBUFFERPOINTERVOESPROC getBufferPointervOES;

}  // namespace engine::glext
