#include "tests/engine/renderer/GLTestContext.h"

#include <ostream>

#include "engine/base/Configuration.h"
#include "engine/renderer/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "support/HeadlessGL.h"

namespace engine::test {

bool ensureGLContext(std::string* error) {
    // The shared headless view of the test support; its context is current
    // on return. GPU facts are gathered once so that VAO support is known.
    static bool gathered = false;
    const bool ok = testsupport::HeadlessGL::view() != nullptr;
    if (ok && !gathered) {
        Configuration::getInstance()->gatherGPUInfo();
        gathered = true;
    }
    if (!ok && error) *error = "the headless GL view could not be made";
    return ok;
}

std::ostream& operator<<(std::ostream& os, const RGBA& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

RGBA readPixel(int x, int y) {
    RGBA c{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

void drawClipQuad(float x0, float y0, float x1, float y1, const QuadAttribs& attribs) {
    const float positions[] = {x0, y0, 0, 1, x1, y0, 0, 1, x0, y1, 0, 1, x1, y1, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
    uint32_t flags = VERTEX_ATTRIB_FLAG_POSITION;
    if (attribs.colors) {
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, attribs.colors);
        flags |= VERTEX_ATTRIB_FLAG_COLOR;
    }
    if (attribs.texCoords) {
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, attribs.texCoords);
        flags |= VERTEX_ATTRIB_FLAG_TEX_COORD;
    }
    GL::enableVertexAttribs(flags);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

GLuint makeRawProgram() {
    const char* vs = "attribute vec4 p; void main() { gl_Position = p; }";
    const char* fs = "void main() { gl_FragColor = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, std::pair{GLenum(GL_FRAGMENT_SHADER), fs}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

GLuint makeTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t pixel[4] = {r, g, b, a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Bound behind the cache's back: make it forget unit bindings.
    GL::invalidateStateCache();
    return texture;
}

void GLTest::SetUp() {
    std::string error;
    ASSERT_TRUE(ensureGLContext(&error)) << error;
    // Another test may have left GL in any state: start from GL's defaults
    // and tell the cache so.
    glUseProgram(0);
    glDisable(GL_BLEND);
    for (GLuint unit = 0; unit < GL::MAX_TEXTURE_UNITS; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    for (GLuint i = 0; i < GL::MAX_VERTEX_ATTRIBS; ++i) glDisableVertexAttribArray(i);
    GL::invalidateStateCache();
    // The cache keeps its active unit across invalidation; this brings it
    // back to unit 0 in step with GL.
    GL::bindTexture2D(0);
    glViewport(0, 0, kSurfaceSize, kSurfaceSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLTest::TearDown() {
    GLCallLog::stop();
    if (testsupport::HeadlessGL::view()) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace engine::test
