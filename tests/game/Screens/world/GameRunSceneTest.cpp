// The game scene on the demo data, entered through the loading scene as the
// game enters it, with stand-ins for the mode screens: its tree, tags and
// z-orders per game mode, the camera, the 2 s input block of the hub and
// the world map, and a switch asked from a touch handler while a cut scene
// runs.
#include "game/Screens/world/GameRunScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/Transition.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Scene/GUIMLGScanLayer.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/world/GameLoadScene.h"
#include "tests/game/Screens/world/DemoGameKit.h"

namespace tw::uitest {
namespace {

using Mode = GameManager::GameMode;

struct ModeCase {
    const char* scene;
    Mode mode;
    int tag;
    bool blocked;  // the hub and the world map block input for 2 s
};
const ModeCase kModes[] = {
    {"camp", GameManager::kLevelMode, kTagFightHUD, false},
    {"town", GameManager::kHubMode, kTagHub, true},
    {"worldmap", GameManager::kWorldMapMode, kTagWorldMap, true},
};

using GameRunSceneTest = DemoGameTest;

TEST_F(GameRunSceneTest, EachModeBuildsItsTreeItsOneScreenAndItsCamera) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.scene);
        // As the fade begins: the scene built, its first update not run.
        GameRunScene* layer = enter(c.scene, false);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(game().getGameMode(), c.mode);
        EXPECT_EQ(layer->getScene(), static_cast<engine::TransitionFade*>(running())->getInScene());
        EXPECT_EQ(layer->getScene()->getTag(), GameStateManager::kGameScene);
        EXPECT_EQ(layer->getLocalZOrder(), 0);

        // The game root: the map, the hidden white cover and the objects.
        engine::Node* root = layer->getGameRootNode();
        ASSERT_EQ(root->getParent(), layer);
        EXPECT_EQ(root->getLocalZOrder(), 0);
        EXPECT_TRUE(root->isCascadeColorEnabled());
        EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(root->getPosition(), engine::Vec2(640, 360));
        EXPECT_EQ(root->getContentSize(), engine::Size(1280, 720));
        EXPECT_EQ(GameObjectManager::instance().getActorsNode(), root);
        ASSERT_NE(MapManager::instance().getMapRoot(), nullptr);
        EXPECT_EQ(MapManager::instance().getMapRoot()->getParent(), root);
        EXPECT_EQ(MapManager::instance().getMapRoot()->getLocalZOrder(), GameRunScene::kMapZ);
        engine::LayerColor* cover = layer->getCoverLayer();
        ASSERT_NE(cover->getParent(), nullptr);
        EXPECT_EQ(cover->getParent()->getParent(), root);
        EXPECT_EQ(cover->getParent()->getLocalZOrder(), GameRunScene::kCoverZ);
        EXPECT_FALSE(cover->isVisible());
        EXPECT_EQ(cover->getColor(), engine::Color3B(255, 255, 255));
        EXPECT_EQ(cover->getContentSize(), engine::Size(1280, 720));
        EXPECT_EQ(GameObjectManager::instance().getMaskLayer(), cover);
        SceneObject* hero = game().getHeroObject();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getParent(), root);

        // Above it the box layer, holding the stack with the one mode screen
        // and the image viewer; boxes go between them.
        engine::Node* top = layer->getTopNode();
        ASSERT_EQ(top->getParent(), layer);
        EXPECT_EQ(top->getLocalZOrder(), GameRunScene::kTopZ);
        engine::Node* boxes = layer->getBoxLayer();
        ASSERT_EQ(boxes->getParent(), top);
        EXPECT_EQ(boxes->getLocalZOrder(), 100);
        EXPECT_EQ(game().getBoxLayer(), boxes);
        TWUIManageLayer* stack = layer->getUIManageLayer();
        ASSERT_EQ(stack->getParent(), boxes);
        EXPECT_EQ(stack->getLocalZOrder(), 0);
        EXPECT_EQ(game().getUIManager(), stack);
        ASSERT_EQ(stack->getChildrenCount(), 1u);
        EXPECT_EQ(stack->getChildren().front(), lastModeScreen());
        EXPECT_EQ(lastModeScreen()->getTag(), c.tag);
        EXPECT_EQ(modeScreens_.back().first, c.mode);
        GUIMLGScanLayer* viewer = layer->getImageViewer();
        ASSERT_EQ(viewer->getParent(), boxes);
        EXPECT_EQ(viewer->getLocalZOrder(), 100);
        GUIreminderLayer* box = game().showReminderBox(2, "x", nullptr, engine::Size(400, 200));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), boxes);
        EXPECT_EQ(box->getLocalZOrder(), kZBox);
        box->removeFromParent();

        // The camera follows the hero in a level and the hub, nothing on the
        // world map.
        const CameraManager& camera = CameraManager::instance();
        EXPECT_EQ(camera.enabled, 1);
        EXPECT_EQ(camera.getFollowedObject(), c.mode == GameManager::kWorldMapMode ? nullptr : hero);

        engine::Node* blocker = layer->getChildByTag(kTagInputBlocker);
        EXPECT_EQ(blocker != nullptr, c.blocked);
        if (blocker) {
            EXPECT_EQ(blocker->getLocalZOrder(), GameRunScene::kBlockerZ);
            EXPECT_EQ(blocker->getName(), "limitedLayer");
        }
        EXPECT_EQ(KeyStateManager::instance().getKeyCount(), 10);
        EXPECT_EQ(JoyStateManager::instance().getJoyCount(), 1);

        // The fade ends before the next row leaves.
        ASSERT_TRUE(framesUntil([] { return gameScene() != nullptr; }, 30));
        EXPECT_EQ(layer->getGameRootNode()->getContentSize(), engine::Size(1280, 720));
    }
}

// Taps in the middle of the screen, one a frame from the switch on: in a
// level they reach the HUD as soon as the fade lets input through, in the
// hub and on the world map no touch (the stick's included) gets past the
// block until 2.0 s after the scene started.
TEST_F(GameRunSceneTest, TheHubAndTheMapTakeEveryTouchForTwoSecondsALevelNone) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.scene);
        game().setNextSceneID(sceneNamed(c.scene));
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
        ASSERT_TRUE(framesUntil([] { return dynamic_cast<engine::TransitionFade*>(running()) != nullptr; }, 40));
        FakeModeScreen* screen = lastModeScreen();
        ASSERT_NE(screen, nullptr);
        int firstReached = -1, lastBlocked = -1;
        for (int frame = 1; frame <= 100 && firstReached < 0; ++frame) {
            frames(1);
            GameRunScene* layer = gameScene();
            const bool blockerThere = layer && layer->getChildByTag(kTagInputBlocker);
            const int before = screen->touches, stickBefore = screen->stickTouches;
            tap(engine::Vec2(640, 360));
            const bool reached = screen->touches > before;
            EXPECT_EQ(screen->stickTouches > stickBefore, reached) << "frame " << frame;
            if (blockerThere) {
                EXPECT_FALSE(reached) << "frame " << frame;
                lastBlocked = frame;
            }
            if (reached) firstReached = frame;
        }
        // The block's delay starts with the scene's first update; its end is
        // posted and goes at the end of that step.
        const float seconds = float(firstReached) * float(kTick);
        if (c.blocked) {
            EXPECT_GE(seconds, GameRunScene::kBlockSeconds) << "first reached at frame " << firstReached;
            EXPECT_LE(seconds, GameRunScene::kBlockSeconds + 2 * kTick + 1e-3) << "first reached at frame " << firstReached;
            EXPECT_EQ(lastBlocked, firstReached - 1);
        } else {
            EXPECT_EQ(lastBlocked, -1);
            EXPECT_NEAR(seconds, GameLoadScene::kFadeSeconds, 0.06f) << "first reached at frame " << firstReached;
        }
    }
}

// "Give up" in the revive box and a touch handler going back to the hub,
// both while the chief's cut scene runs: the switch takes effect after the
// next update, whose frame logic runs on the map, objects and scene tables
// the loading scene has already released; it leaves them alone, and the
// hub follows.
TEST_F(GameRunSceneTest, LeavingFromATouchWhileACutSceneRunsReachesTheHub) {
    for (bool giveUp : {true, false}) {
        SCOPED_TRACE(giveUp ? "give up" : "back to hub");
        GameRunScene* layer = enter("camp");
        ASSERT_NE(layer, nullptr);
        GameObject* chief = GameObjectManager::instance().getLevelObject(4);
        ASSERT_NE(chief, nullptr);
        game().startTrailer(chief);
        frames(2);
        ASSERT_GE(game().getTrailerFrame(), 0) << "the cut scene runs";

        engine::Vec2 at(640, 360);
        if (giveUp) {
            GUIreliveLayer* box = GUIreliveLayer::create(1);
            layer->getUIManageLayer()->addUILayer(box);
            layer->getUIManageLayer()->showUILayer(box);
            frames(2);
            const engine::Size size = box->getGiveUpButton()->getContentSize();
            at = box->getGiveUpButton()->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        } else {
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](engine::Touch*, engine::Event*) {
                GameManager::instance().backToMainCity();
                return true;
            };
            engine::Node* handler = engine::Node::create();
            layer->addChild(handler, 20000);
            handler->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, handler);
        }
        const int32_t trailerFrame = game().getTrailerFrame();
        const engine::Vec2 view = CameraManager::instance().viewOrigin;
        tap(at);
        ASSERT_EQ(GameStateManager::instance().getState(), GameStateManager::kLevelLoading);
        ASSERT_EQ(gameScene(), layer) << "the switch waits for the next frame";
        EXPECT_FALSE(MapManager::hasMap()) << "the loading scene's first step ran inside the switch";

        frames(1);
        EXPECT_NE(gameScene(), layer) << "the old scene went after its last update";
        EXPECT_EQ(game().getTrailerFrame(), trailerFrame);
        EXPECT_EQ(CameraManager::instance().viewOrigin, view);

        ASSERT_TRUE(framesUntil([] { return gameScene() != nullptr; }, 80));
        EXPECT_EQ(game().getGameMode(), GameManager::kHubMode);
        EXPECT_EQ(lastModeScreen()->getTag(), kTagHub);
    }
}

// The screens the hub opens draw from their forms and from the tables (the
// god fights' pictures): a game scene holds every UI animation they name,
// but the loading screen's, which go with the loading scene.
TEST_F(GameRunSceneTest, TheHubHoldsWhatItsScreensDraw) {
    ASSERT_NE(enter("town"), nullptr);
    UIResourceData& ui = UIResourceData::instance();
    std::vector<int> named;
    for (int form = 0; form < ui.getFormCount(); ++form) {
        if (form == GameLoadScene::kForm) continue;
        for (int widget = 0; widget < ui.getWidgetCount(form); ++widget) named.push_back(ui.getWidgetAnimationID(form, widget));
    }
    for (const GodFightInfo& fight : GoodsManager::instance().getGodFightInfos()) named.push_back(fight.picture.animationId);
    ASSERT_FALSE(GoodsManager::instance().getGodFightInfos().empty());
    for (int id : named) {
        if (id < 0 || id >= ui.uiAnimations().getSizeInt32()) continue;
        EXPECT_NE(ui.uiAnimations()[static_cast<uint32_t>(id)], nullptr) << "UI animation " << id;
    }
}

// Each hero is drawn in its role's figure (table 3), in the hub and in a
// level: the actor type's own animation is the swordsman's, which a level
// of another role does not load.
TEST_F(GameRunSceneTest, EachRoleIsDrawnInItsOwnFigure) {
    struct Case {
        int role;
        const char* scene;
    };
    for (const Case& c : {Case{0, "town"}, Case{1, "town"}, Case{1, "camp"}}) {
        SCOPED_TRACE(std::string(c.scene) + " role " + std::to_string(c.role));
        game().startNewGame(0, c.role);
        ASSERT_NE(enter(c.scene), nullptr);
        frames(2);
        SceneObject* hero = game().getHeroObject();
        ASSERT_NE(hero, nullptr);
        AniPlayer* figure = hero->getAniPlayer();
        ASSERT_NE(figure, nullptr) << "the hero has no figure";
        EXPECT_EQ(figure->getCurFrame().animationId,
                  fighterdata::pairCell(tables::kRole, c.role, tables::role::kFigure)[0]);
        EXPECT_TRUE(hero->isVisible());
        int drawn = 0;
        for (engine::Sprite* part : figure->partSprites()) drawn += part->isVisible() && part->getTexture() != nullptr;
        EXPECT_GT(drawn, 0) << "no part of the hero's figure is drawn";
    }
}

}  // namespace
}  // namespace tw::uitest
