/*
 * Creates a single windowless GL context on demand, shares it between tests and reads pixels back
 * from it.
 */
#include "support/HeadlessGL.h"

#include <GLES2/gl2.h>

#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"

namespace testsupport {

engine::GLViewImpl* HeadlessGL::view() {
    // The lambda runs once, even when creation fails: a null result is kept and not retried. The
    // headless setting has to be in place before the view is created.
    static engine::GLViewImpl* instance = [] {
        engine::PlatformSettings::get().headless = true;
        engine::GLViewImpl* v = engine::GLViewImpl::create("test");
        if (v) v->retain();  // lives as long as the program
        return v;
    }();
    if (instance) instance->makeContextCurrent();
    return instance;
}

engine::GLViewImpl* HeadlessGL::viewOnDirector() {
    engine::GLViewImpl* v = view();
    if (v) engine::Director::getInstance()->setOpenGLView(v);
    return v;
}

HeadlessGL::RGBA HeadlessGL::readPixel(int x, int y) {
    std::vector<uint8_t> px = readPixels(x, y, 1, 1);
    return {px[0], px[1], px[2], px[3]};
}

std::vector<uint8_t> HeadlessGL::readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> out;
    engine::GLViewImpl* v = view();
    // A failed read gives zeros of the requested size, so readPixel can still index four bytes.
    if (!v || !v->readPixels(x, y, width, height, out)) out.assign(size_t(width) * size_t(height) * 4, 0);
    return out;
}

void GLTest::SetUp() {
    view_ = HeadlessGL::view();
    ASSERT_NE(view_, nullptr) << "no headless OpenGL ES 2.0 context";
}

void GLTest::TearDown() {
    engine::Director* director = engine::Director::getInstance();
    // TearDown also runs after a failed SetUp, when view_ is null; a different view on the
    // director is left alone.
    if (view_ && director->getOpenGLView() == view_) director->setOpenGLView(nullptr);
}

}  // namespace testsupport
