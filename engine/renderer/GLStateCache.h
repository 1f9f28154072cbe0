#pragma once

#include <cstdint>

#include "engine/renderer/GLTypes.h"

namespace engine {

// Vertex attribute bits used with GL::enableVertexAttribs.
enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

// Front of the GL calls the engine makes most: each remembers what it last
// sent and skips the call when asked for the same again. It never queries GL,
// so code that changes these states directly must call invalidateStateCache.
namespace GL {

// Texture units and vertex attribute arrays the cache tracks.
constexpr unsigned MAX_TEXTURE_UNITS = 16;
constexpr unsigned MAX_VERTEX_ATTRIBS = 16;

void invalidateStateCache();

void useProgram(GLuint program);
void deleteProgram(GLuint program);

void blendFunc(GLenum sfactor, GLenum dfactor);
void setBlending(GLenum sfactor, GLenum dfactor);

void bindTexture2D(GLuint textureId);
// A unit at or above MAX_TEXTURE_UNITS is refused with a log line.
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);

void bindVAO(GLuint vaoId);
void enableVertexAttribs(uint32_t flags);

void setProjectionMatrixDirty();

// Units a program state may hand out: the cache's 16, fewer when the GPU's
// fragment stage has fewer. Asks GL on the first call made with a context.
unsigned getUsableTextureUnits();

}  // namespace GL
}  // namespace engine
