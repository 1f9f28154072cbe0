// The game's side of the UI services: the screen-stack pointer lives in the
// game manager, UI sounds go through the sound manager.
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/SceneTest.h"

namespace tw {
namespace {

class GameUILinkTest : public testsupport::SceneTest {
protected:
    GameUILinkTest() {
        GameLifetime::shutdown();
        linkGameUI();
    }
    ~GameUILinkTest() override {
        scene_->removeAllChildren();
        setUIServices(UIServices());
        GameLifetime::shutdown();
    }
    test::RecordingAudio audio_;
};

TEST_F(GameUILinkTest, TheStackIsTheGameManagersAndSoundsPlay) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    EXPECT_EQ(GameManager::instance().getUIManager(), stack);
    EXPECT_EQ(ui::screenStack(), stack);
    scene_->addChild(stack);
    stack->removeFromParent();
    EXPECT_EQ(GameManager::instance().getUIManager(), nullptr) << "forgotten when it leaves the stage";

    ui::playSound(5006);
    ASSERT_EQ(audio_.calls.size(), 1u);
    EXPECT_EQ(audio_.calls[0].rfind("effect ", 0), 0u) << audio_.calls[0];
}

}  // namespace
}  // namespace tw
