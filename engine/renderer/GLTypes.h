#pragma once

// The GL ES 2.0 scalar types, declared exactly as <GLES2/gl2.h> does, so that
// widely included headers can name them without pulling in GL itself.
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef float GLfloat;
typedef char GLchar;
typedef unsigned char GLboolean;
typedef void GLvoid;
