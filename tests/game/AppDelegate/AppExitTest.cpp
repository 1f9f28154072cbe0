// The exit box on the running scene: the game's own reminder box, linked to
// the game as the launch links it.
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/RefPtr.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Touches.h"

namespace {

using tw::GUIreminderLayer;

class AppExitBoxTest : public testsupport::SceneTest {
protected:
    AppExitBoxTest() {
        testsupport::testKeys();
        // Comes before linkGameUI, so whatever it resets is reset before this test's links are
        // made.
        tw::GameLifetime::shutdown();
        tw::linkGameUI();
        bundle_.put("k.png", tw::test::boxBackgroundPNG());
        std::string bytes, error;
        // The forms are written to bytes and read back through the game's own reader, so the box
        // is built from data that took the normal path.
        EXPECT_TRUE(tw::datafmt::writeUIForm(tw::test::reminderForms(nullptr), bytes, error)) << error;
        auto in = testsupport::streamOf(bytes);
        // Keeps the reader's output off the test log. gtest allows one stdout capture at a time,
        // so this one must end before a test starts its own.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(tw::UIResourceData::instance().readUIFormFile(*in, error)) << error;
        testing::internal::GetCapturedStdout();
    }
    ~AppExitBoxTest() override {
        // The boxes go before the forms and services are released. The pointer is null after the
        // test that takes the game down.
        if (scene_) scene_->removeAllChildren();
        tw::UIResourceData::instance().releaseAll();
        tw::setUIServices(tw::UIServices());
        tw::GameLifetime::shutdown();
    }
    // Null when no child has the name, and also when the child that has it is of another type.
    GUIreminderLayer* openBox() const {
        return dynamic_cast<GUIreminderLayer*>(scene_->getChildByName(tw::AppExit::kExitBoxName));
    }
    // The position is in the parent's coordinates, so the parent converts it. Adding half the size
    // gives the middle only if the position marks the bottom left corner; a node anchored at its
    // centre would be tapped at its top right corner.
    static void tapOn(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at =
            node->getParent()->convertToWorldSpace(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
        testsupport::touchDown(at);
        testsupport::touchUp(at);
    }

    static void backKey() {
        // The false marks a release: the key is sent as let go, with no press before it.
        engine::EventKeyboard released(engine::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    }

    testsupport::BundleDir bundle_;
};

TEST_F(AppExitBoxTest, OneBoxAtATimeAndItsSecondButtonCloses) {
    tw::AppExit& exit = tw::AppExit::instance();
    exit.exitBox();
    GUIreminderLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMode(), GUIreminderLayer::kSureButton);
    EXPECT_EQ(box->getLocalZOrder(), 10);
    EXPECT_EQ(box->getBoxSize(), engine::Size(400, 200));
    exit.exitBox();
    int boxes = 0;
    // Each comparison adds 0 or 1. Counting by type also finds a second box that the lookup by
    // name would hide.
    for (engine::Node* child : scene_->getChildren()) boxes += dynamic_cast<GUIreminderLayer*>(child) != nullptr;
    EXPECT_EQ(boxes, 1) << "the open box is found by its name";

    step(10);
    tapOn(box->getCloseButton());
    EXPECT_EQ(openBox(), nullptr);
    // Closing by the second button must leave no quit request behind.
    EXPECT_FALSE(tw::AppDelegate::isQuitRequested());
    exit.exitBox();
    EXPECT_NE(openBox(), nullptr) << "a new box once the last is gone";
}

TEST_F(AppExitBoxTest, TheSureButtonLeavesTheGame) {
    tw::AppExit& exit = tw::AppExit::instance();
    int ran = 0;
    exit.addExitCallback([&] { ++ran; });
    exit.exitBox();
    GUIreminderLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    step(10);
    // The captured text is thrown away; only the effects of the tap are checked.
    testing::internal::CaptureStdout();
    tapOn(box->getSureButton());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(openBox(), nullptr);
    // The tap only asks for the quit; the running scene is taken down by the beforeTick call
    // below.
    EXPECT_TRUE(tw::AppDelegate::isQuitRequested());
    // The next tick takes the game down: the scenes leave first.
    EXPECT_TRUE(tw::AppDelegate::beforeTick());
    EXPECT_EQ(director_->getRunningScene(), nullptr);
    // The director has let the scene go, and the fixture's destructor tests this pointer before it
    // empties the scene.
    scene_ = nullptr;
}

// The main menu as it stands: its layer's back key asks to quit, and the
// options lie over it at z 10 with no screen stack. The back key closes the
// options without asking; then it asks; with the question open it refuses
// it, never a second box over it, and nothing quits.
TEST_F(AppExitBoxTest, TheBackKeyClosesWhatIsOpenBeforeItAsksToQuit) {
    tw::TWUILayer* menu = tw::TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    menu->setBackKeyEnabled(true);
    // Opening the question is the menu's answer to the back key, so a box in the scene shows that
    // the key reached the menu.
    menu->setBackKeyCallback([](engine::Ref*) { tw::AppExit::instance().exitBox(); });
    scene_->addChild(menu);
    // Held by the test because closing takes the layer out of the scene, and its parent is read
    // after that.
    engine::RefPtr<tw::TWUILayer> options(tw::TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    options->setBackKeyEnabled(true);
    scene_->addChild(options.get(), 10);
    step(2);
    backKey();
    EXPECT_EQ(options->getParent(), nullptr) << "the options closed";
    EXPECT_EQ(openBox(), nullptr) << "no question over them";
    backKey();
    GUIreminderLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    step(10);
    backKey();
    EXPECT_EQ(openBox(), nullptr) << "refused";
    int boxes = 0;
    for (engine::Node* child : scene_->getChildren()) boxes += dynamic_cast<GUIreminderLayer*>(child) != nullptr;
    // Zero of any name: the key that refused the question did not also reach the menu and open
    // another.
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(tw::AppDelegate::isQuitRequested());
}

}  // namespace
