/*
 * Raw GL helpers for the renderer tests: one draws a quad from client memory, the others build
 * programs without engine code. Attribute indices join them, since the quad feeds positions to
 * index 0 and the linker binds names to indices from 0 up, so "p" in the fixed-colour program
 * receives the quad's corners.
 */
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {

void drawClipQuad(float x0, float y0, float x1, float y1, const QuadAttribs& attribs) {
    const float positions[] = {x0, y0, 0, 1, x1, y0, 0, 1, x0, y1, 0, 1, x1, y1, 0, 1};
    // With no buffer bound, GL reads the pointers below as client memory addresses; with one bound
    // it would take them as offsets into it.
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

GLuint linkRawProgram(const char* vs, const char* fs, std::initializer_list<const char*> attributes) {
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, std::pair{GLenum(GL_FRAGMENT_SHADER), fs}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only flagged for deletion, so it lasts as long as the program
        // holds it.
        glDeleteShader(shader);
    }
    GLuint index = 0;
    // Bindings take effect at link time, so they must come before glLinkProgram.
    for (const char* name : attributes) glBindAttribLocation(program, index++, name);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

GLuint makeRawProgram() {
    return linkRawProgram("attribute vec4 p; void main() { gl_Position = p; }",
                          "void main() { gl_FragColor = vec4(1.0); }", {"p"});
}

}  // namespace engine::test
