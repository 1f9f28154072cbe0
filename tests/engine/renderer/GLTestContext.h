#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/renderer/GLTypes.h"

namespace engine::test {

// Side of the corner of the surface that GL tests draw into.
constexpr int kSurfaceSize = 64;

// Makes the shared headless GL ES 2.0 context current (made once per
// program). False with a reason when the platform cannot give one.
bool ensureGLContext(std::string* error = nullptr);

struct RGBA {
    uint8_t r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const RGBA& c);

// Reads one pixel of the back buffer (GL's origin: bottom left).
RGBA readPixel(int x, int y);

// A quad covering clip space from (x0, y0) to (x1, y1), drawn as a triangle
// strip from client memory on attribute 0 with the given extra attributes.
struct QuadAttribs {
    const float* colors = nullptr;     // 4 x RGBA floats on attribute 1
    const float* texCoords = nullptr;  // 4 x UV on attribute 2
};
void drawClipQuad(float x0, float y0, float x1, float y1, const QuadAttribs& attribs = {});

// A linked program made with plain GL calls (no engine code), drawing
// attribute 0 in a fixed colour.
GLuint makeRawProgram();

// A 1 x 1 RGBA texture of one colour (plain GL).
GLuint makeTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Every GL test: a current context, a cleared 64 x 64 surface and a state
// cache that matches GL.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Counts of GL calls made by the code under test (see GLCallRecorder.cpp).
struct GLCall {
    std::string name;
    long a = 0;
    long b = 0;
    std::string text;
};

class GLCallLog {
public:
    static void start();
    static void stop();
    static const std::vector<GLCall>& calls();
    static int count(const std::string& name);
    static void record(const char* name, long a, long b, const char* text = nullptr);
};

}  // namespace engine::test
