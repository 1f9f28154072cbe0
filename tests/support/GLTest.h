#pragma once

#include <gtest/gtest.h>

namespace engine {
class GLViewImpl;
}

namespace testsupport {

// One headless OpenGL ES 2.0 context per test program, made through the
// engine's own GLViewImpl on SDL's offscreen driver (a 1280 x 720 frame).
class HeadlessGL {
public:
    // Made on first use and kept for the life of the program; its context is
    // current on return. Null when no context can be made here. After every
    // test the director is made to give it back, so that a test that ends
    // the director can never close it for the tests after it.
    static engine::GLViewImpl* view();
    // Also hands the view to the director (idempotent).
    static engine::GLViewImpl* viewOnDirector();
};

// Side of the bottom-left corner that plain GL tests draw into.
inline constexpr int kSurfaceSize = 64;

// Base of every test that touches GL. Before the test: the shared context is
// current (the test fails at once when there is none), GPU facts are
// gathered, GL and the engine's state cache are back at GL's defaults, and
// the viewport is the kSurfaceSize corner, cleared to transparent black.
// After it, in the destructor (no fixture can skip it): call recording
// stops, the view is taken back from the director, and GL must report no
// error.
class GLTest : public ::testing::Test {
protected:
    GLTest();
    ~GLTest() override;

    engine::GLViewImpl* view_ = nullptr;

private:
    void requireView();
};

}  // namespace testsupport
