#include "tests/support/GLTest.h"

#include "engine/2d/Camera.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/TestHooks.h"

namespace testsupport {

namespace {
// Ending a director that holds the view ends the view's window and context;
// the shared one must live until the program ends.
void takeViewBack(engine::GLViewImpl* view) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() == view) director->setOpenGLView(nullptr);
}

// What a drawing test may leave behind whatever its fixture does.
void afterDrawingTest(engine::GLViewImpl* view) {
    takeViewBack(view);
    engine::Camera::setVisitingCamera(nullptr);
}
}  // namespace

engine::GLViewImpl* HeadlessGL::view() {
    static engine::GLViewImpl* instance = [] {
        engine::PlatformSettings::get().headless = true;
        engine::GLViewImpl* v = engine::GLViewImpl::create("test");
        if (v) {
            v->retain();  // lives as long as the program
            afterEachTest([v] { afterDrawingTest(v); });
        }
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

GLTest::GLTest() {
    requireView();
    if (!view_) return;
    // Another test may have left GL in any state, and ending a director
    // drops the configuration with its GPU facts (VAO support among them).
    engine::Configuration::getInstance()->gatherGPUInfo();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (GLuint unit = 0; unit < engine::GL::MAX_TEXTURE_UNITS; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint i = 0; i < engine::GL::MAX_VERTEX_ATTRIBS; ++i) glDisableVertexAttribArray(i);
    engine::GL::invalidateStateCache();
    // The cache keeps its active unit across invalidation; this brings it
    // back to unit 0 in step with GL.
    engine::GL::bindTexture2D(0);
    glViewport(0, 0, kSurfaceSize, kSurfaceSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Errors the previous test left were reported there.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void GLTest::requireView() {
    view_ = HeadlessGL::view();
    ASSERT_NE(view_, nullptr) << "no headless OpenGL ES 2.0 context";
}

GLTest::~GLTest() {
    GLCallLog::stop();
    if (!view_) return;
    takeViewBack(view_);
    view_->makeContextCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "GL reported an error during the test";
}

}  // namespace testsupport
