#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class GLViewImpl;
}

namespace testsupport {

// One headless OpenGL ES 2.0 context per test program, made through the
// engine's own GLViewImpl on SDL's offscreen driver (1280 x 720 frame).
class HeadlessGL {
public:
    // Made on first use and kept for the life of the program; its context is
    // current on return. Null when no context can be made here.
    static engine::GLViewImpl* view();
    // Also hands the view to the director (idempotent).
    static engine::GLViewImpl* viewOnDirector();

    using RGBA = std::array<uint8_t, 4>;
    // Pixel (x, y) of the current framebuffer, origin at the bottom left.
    static RGBA readPixel(int x, int y);
    // Rows bottom-up, 4 bytes per pixel.
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);
};

// Base for tests that draw: skips nothing, fails when no context is made.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Takes the shared view back from the director, so that a later test that
    // ends the director cannot close it.
    void TearDown() override;
    engine::GLViewImpl* view_ = nullptr;
};

}  // namespace testsupport
