// The game's side of the UI services and of the state switcher: the screen
// stack, box layer, skip button, script hold and delayed callback live in
// the game manager, UI sounds go through the sound manager, and a scene
// change stores the hero through the game manager.
#include <gtest/gtest.h>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/SceneObject/SceneObject.h"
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
        GameStateManager::setStoreHeroStateHook(nullptr);
        GameStateManager::setCreator(GameStateManager::kMainMenu, nullptr);
        // Screens leave while the services are linked (a scene change may
        // have replaced scene_).
        if (engine::Scene* running = director_->getRunningScene()) running->removeAllChildren();
        setUIServices(UIServices());
        GameLifetime::shutdown();
    }
    static GameManager& game() { return GameManager::instance(); }
    test::RecordingAudio audio_;
};

TEST_F(GameUILinkTest, TheStackIsTheGameManagersAndSoundsPlay) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    EXPECT_EQ(game().getUIManager(), stack);
    EXPECT_EQ(ui::screenStack(), stack);
    scene_->addChild(stack);
    stack->removeFromParent();
    EXPECT_EQ(game().getUIManager(), nullptr) << "forgotten when it leaves the stage";

    ui::playSound(5006);
    ASSERT_EQ(audio_.calls.size(), 1u);
    EXPECT_EQ(audio_.calls[0].rfind("effect ", 0), 0u) << audio_.calls[0];
}

TEST_F(GameUILinkTest, TheScreensReadTheScriptHoldAndTheBoxLayer) {
    EXPECT_FALSE(ui::scriptPaused());
    game().setScriptPaused(true);
    EXPECT_TRUE(ui::scriptPaused());
    game().setScriptPaused(false);
    EXPECT_FALSE(ui::scriptPaused());

    EXPECT_EQ(ui::boxLayer(), nullptr) << "outside a game scene";
    engine::Node* boxes = engine::Node::create();
    game().setBoxLayer(boxes);
    EXPECT_EQ(ui::boxLayer(), boxes);

    game().setDelayedCallback([] {});
    ASSERT_TRUE(game().hasDelayedCallback());
    ui::clearDelayedCallback();
    EXPECT_FALSE(game().hasDelayedCallback());
}

// A screen that opens outside a story script takes the skip button off the
// box layer and the game manager forgets it; while the scripts hold the
// game the button stays.
TEST_F(GameUILinkTest, OpeningAScreenTakesTheSkipButtonAway) {
    engine::Node* boxes = engine::Node::create();
    scene_->addChild(boxes);
    game().setBoxLayer(boxes);
    engine::Node* skip = engine::Node::create();
    skip->setTag(kTagSkipStory);
    boxes->addChild(skip);
    game().setSkipLayer(skip);

    game().setScriptPaused(true);
    scene_->addChild(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    step(2);
    EXPECT_EQ(boxes->getChildByTag(kTagSkipStory), skip);
    EXPECT_NE(game().getSkipLayer(), nullptr);

    game().setScriptPaused(false);
    scene_->addChild(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    step(2);
    EXPECT_EQ(boxes->getChildByTag(kTagSkipStory), nullptr);
    EXPECT_EQ(game().getSkipLayer(), nullptr);
}

TEST_F(GameUILinkTest, ASceneChangeStoresTheHero) {
    linkGameStates();
    GameStateManager::setCreator(GameStateManager::kMainMenu, [] { return engine::Scene::create(); });
    engine::RefPtr<SceneObject> hero(SceneObject::create());
    hero->setObjPropertyValue(0, 80);
    hero->setObjPropertyValue(2, 30);
    game().setHeroObject(hero.get());
    game().setGameMode(GameManager::kHubMode);

    EXPECT_TRUE(GameStateManager::instance().setGameState(GameStateManager::kMainMenu, false));
    EXPECT_EQ(game().getHeroInfo(GameManager::kHP), 80);
    EXPECT_EQ(game().getHeroInfo(GameManager::kMP), 30);
    step(2);
    EXPECT_EQ(director_->getRunningScene()->getTag(), GameStateManager::kMainMenu);
}

}  // namespace
}  // namespace tw
