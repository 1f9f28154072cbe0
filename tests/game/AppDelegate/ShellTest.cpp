#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GLTest.h"
#include "tools/datafmt/PayFormats.h"

namespace {

// The game launched in this process on the shared headless view.
TEST(Shell, LaunchesOnTheStartupScreenAndLeavesThroughTheExit) {
    testsupport::testKeys();
    tw::GameLifetime::shutdown();
    testsupport::TempDir dir;
    tw::test::SmallGameData::writeDataFolder(dir / "data");
    dir.write("data/pay.kv.txt", tw::datafmt::writePayKeyValues({{}, {{"pay.nopopFreq", "true"}}}));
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
    // The start-up screen loads the data after its logo, not the launch;
    // the pay keys come with the databases, at the launch.
    EXPECT_EQ(tw::ResourceLoader::globals().sceneCount, 0) << "nothing loaded at launch";
    EXPECT_EQ(tw::GamePay::instance().getKeyValue("pay.nopopFreq"), "true");
    stepper.step(2);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getTag(), tw::GameStateManager::kPreLoad);

    // It takes no input; the game leaves through its exit.
    tw::AppExit::instance().exitNow();
    EXPECT_TRUE(tw::AppDelegate::isQuitRequested());
    EXPECT_TRUE(tw::AppDelegate::beforeTick());
    EXPECT_FALSE(tw::GameManager::exists());
    stepper.step();  // the tick that purges the engine
}

}  // namespace
