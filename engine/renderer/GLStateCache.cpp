/*
 * Filters redundant GL calls by comparing each request with one shared State record of what was
 * last sent. Programs, blend factors, 2D textures, vertex array objects and attribute switches
 * reach GL only when they differ from the record, which is then updated. Deleting a program or
 * texture also drops it from the record. The record describes a single context and has no lock, so
 * calls belong on the thread that owns that context.
 */
#include "engine/renderer/GLStateCache.h"

#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/MatrixStack.h"
#include "engine/base/Services.h"
#include "engine/platform/GLHeaders.h"

namespace engine {

namespace GL {

namespace {

// Marks a slot as unknown, so that the next request differs and reaches GL. Zero cannot serve,
// since program 0 and texture 0 are valid requests.
constexpr GLuint NONE = 0xFFFFFFFF;

struct State {
    GLuint currentProgram = NONE;
    GLenum blendSrc = NONE;
    GLenum blendDst = NONE;
    GLenum activeTexture = NONE;
    GLuint boundTextures[MAX_TEXTURE_UNITS];
    uint32_t attribMask = 0;
    GLuint boundVAO = 0;
    unsigned usableUnits = 0;  // 0 until asked from GL

    State() {
        for (auto& t : boundTextures) t = NONE;
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void invalidateStateCache() {
    services::matrices().init();
    State& s = state();
    s.attribMask = 0;
    s.currentProgram = NONE;
    s.blendSrc = NONE;
    s.blendDst = NONE;
    for (auto& t : s.boundTextures) t = NONE;
    s.boundVAO = 0;
}

void useProgram(GLuint program) {
    State& s = state();
    if (program == s.currentProgram) return;
    s.currentProgram = program;
    glUseProgram(program);
}

// GL may give the freed name to a later program; unless it is forgotten here, useProgram would
// skip that new program as already current.
void deleteProgram(GLuint program) {
    State& s = state();
    if (program == s.currentProgram) s.currentProgram = NONE;
    glDeleteProgram(program);
}

// GL_ONE with GL_ZERO writes the source unchanged, so blending can be off. The remembered pair is
// not touched here; blendFunc records it first.
void setBlending(GLenum sfactor, GLenum dfactor) {
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    State& s = state();
    if (sfactor == s.blendSrc && dfactor == s.blendDst) return;
    s.blendSrc = sfactor;
    s.blendDst = dfactor;
    setBlending(sfactor, dfactor);
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
    if (textureUnit >= MAX_TEXTURE_UNITS) {
        log("GL: texture unit %u is beyond the %u units the state cache tracks", textureUnit,
            MAX_TEXTURE_UNITS);
        return;
    }
    State& s = state();
    if (s.boundTextures[textureUnit] == textureId) return;
    s.boundTextures[textureUnit] = textureId;
    const GLenum unit = GL_TEXTURE0 + textureUnit;
    if (s.activeTexture != unit) {
        s.activeTexture = unit;
        glActiveTexture(unit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId) {
    State& s = state();
    for (auto& t : s.boundTextures) {
        if (t == textureId) t = NONE;
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId) {
    if (!Configuration::getInstance()->supportsShareableVAO()) return;
    State& s = state();
    if (s.boundVAO == vaoId) return;
    // The binding is recorded only after the entry points load, so a failed load is not mistaken
    // for a bound object.
    if (!glext::loadVertexArrayObject()) return;
    s.boundVAO = vaoId;
    glext::bindVertexArrayOES(vaoId);
}

void enableVertexAttribs(uint32_t flags) {
    // Array switches belong to the bound vertex array object, while attribMask describes object 0,
    // so that one has to be bound first.
    bindVAO(0);
    State& s = state();
    for (unsigned i = 0; i < MAX_VERTEX_ATTRIBS; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = flags & bit;
        // Going from mask 3 to mask 5 disables array 1, enables array 2 and leaves array 0 alone.
        if (want == bool(s.attribMask & bit)) continue;
        if (want) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
    }
    s.attribMask = flags & ((1u << MAX_VERTEX_ATTRIBS) - 1);
}

void setProjectionMatrixDirty() {}

unsigned getUsableTextureUnits() {
    State& s = state();
    if (s.usableUnits == 0) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        // No context answers 0 with an error: fall back to the cache's count
        // and ask again next time.
        if (units <= 0) return MAX_TEXTURE_UNITS;
        // A GPU with 8 units yields 8, one with 32 yields 16, the size of boundTextures.
        s.usableUnits = units < int(MAX_TEXTURE_UNITS) ? unsigned(units) : MAX_TEXTURE_UNITS;
    }
    return s.usableUnits;
}

}  // namespace GL
}  // namespace engine
