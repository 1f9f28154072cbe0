// The shared harness itself: what every drawing test relies on.
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GLTest.h"
#include "tests/support/SceneTest.h"

namespace {

using engine::Director;

// A fixture that overrides TearDown without calling its base, as two of the
// particle fixtures once did; the director then ended the shared view under
// every later test.
struct CarelessFixture : testsupport::SceneTest {
    void TestBody() override {}
    void TearDown() override {}
};

TEST(TestHarness, SceneTeardownRunsWhateverTheFixtureOverrides) {
    engine::GLViewImpl* view = testsupport::HeadlessGL::view();
    ASSERT_NE(view, nullptr);
    auto* fixture = new CarelessFixture();
    ASSERT_EQ(Director::getInstance()->getOpenGLView(), view);
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    fixture->TearDown();
    delete fixture;

    // The director was ended (a new one runs nothing) without the view.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    ASSERT_EQ(testsupport::HeadlessGL::view(), view);
    EXPECT_TRUE(view->isOpenGLReady());
    const GLuint program = glCreateProgram();
    EXPECT_NE(program, 0u) << "the shared context is gone";
    glDeleteProgram(program);
}

TEST(TestHarness, FrameStepperRunsMainLoopPassesOnItsOwnClock) {
    testsupport::FrameStepper clock(10.0);
    Director* director = testsupport::FrameStepper::director();
    director->runWithScene(engine::Scene::create());
    clock.step();  // the zero delta after a start: skipped, still a step
    EXPECT_EQ(director->getTotalFrames(), 0u);

    bool posted = false;
    director->getScheduler()->performFunctionInEngineThread([&] { posted = true; });
    clock.step(3, 0.5);
    EXPECT_TRUE(posted) << "posted functions drain within a step";
    EXPECT_EQ(director->getTotalFrames(), 3u);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(clock.now(), 10.0 + testsupport::FrameStepper::kFrame + 1.5);
}

}  // namespace
