#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GLTest.h"

namespace {

// The game launched in this process on the shared headless view.
TEST(Shell, LaunchesOnItsDataAndTheBackKeyLeavesThroughTheExit) {
    testsupport::testKeys();
    tw::GameLifetime::shutdown();
    testsupport::TempDir dir;
    tw::test::SmallGameData::writeDataFolder(dir / "data");
    engine::FileUtilsDesktop* files = testsupport::freshFileUtils(dir / "data");
    files->setWritablePath(dir / "save");
    engine::GLViewImpl* view = testsupport::HeadlessGL::viewOnDirector();
    ASSERT_NE(view, nullptr);
    testsupport::FrameStepper stepper;

    tw::AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching()) << app.launchError();
    EXPECT_TRUE(app.launchError().empty());
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(float(director->getAnimationInterval()), 0.025f);
    EXPECT_EQ(view->getDesignResolutionSize().width, 1280);
    EXPECT_EQ(view->getDesignResolutionSize().height, 720);
    EXPECT_EQ(tw::GameManager::instance().getFixedHeroRole(), 1) << "the start-up data is in";
    stepper.step(2);
    ASSERT_NE(director->getRunningScene(), nullptr);

    SDL_Event escape{};
    escape.type = SDL_KEYUP;
    escape.key.keysym.sym = SDLK_ESCAPE;
    view->handleEvent(escape);
    EXPECT_TRUE(tw::AppDelegate::isQuitRequested());
    EXPECT_TRUE(tw::AppDelegate::beforeTick());
    EXPECT_FALSE(tw::GameManager::exists());
    stepper.step();  // the tick that purges the engine
}

}  // namespace
