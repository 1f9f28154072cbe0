/*
 * Checks that the calls game objects make on ObjectWorld arrive at the managers behind it once
 * ObjectWorldLink::install() has run. Each step writes on one side, through the world or through a
 * manager, and reads the value back on the other. The fixture installs the link before a test body
 * and afterwards puts back the map size and default UI services, because both are shared state
 * that outlives a test.
 */
#include <gtest/gtest.h>

#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/TranScript.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

// The objects' world as the game installs it: the game manager's hero,
// camera lock, frame state, game mode and hint, the map manager's size.
class ObjectWorldLinkTest : public ObjectTest {
protected:
    ObjectWorldLinkTest() { ObjectWorldLink::install(); }
    ~ObjectWorldLinkTest() override {
        // mapSize() hands out a reference to the stored size and both tests assign through it, so
        // without this the next test would start on a map 4000 wide.
        MapManager::mapSize() = mapBefore_;
        setUIServices(UIServices());
    }
    // A copy taken before the constructor body runs, so it holds the size from before the link is
    // installed and before a test changes it.
    const engine::Size mapBefore_ = MapManager::mapSize();
};

TEST_F(ObjectWorldLinkTest, TheObjectsReadAndChangeTheGameManager) {
    ObjectWorld& world = ObjectWorld::get();
    GameManager& game = GameManager::instance();
    SceneObject* hero = SceneObject::create();
    game.setHeroObject(hero);
    EXPECT_EQ(world.getHero(), hero);
    EXPECT_FALSE(world.isAIPaused());
    EXPECT_FALSE(world.isScriptQueuePaused());
    EXPECT_EQ(world.getMoveScale(), 1.0f);
    EXPECT_EQ(world.getTrailer().id, -1) << "no cut scene";
    EXPECT_EQ(world.getTrailer().frame, -1);

    world.setCameraLock({2720, 0, 1500, 720}, 3);
    EXPECT_EQ(game.getLockRect(), engine::Rect(2720, 0, 1500, 720));
    EXPECT_EQ(game.getLockMode(), 3);
    EXPECT_EQ(world.getLockMode(), 3);
    world.setDirectionHint(0);
    EXPECT_EQ(game.getDirectionHint(), 0);
    game.setGameMode(GameManager::kHubMode);
    EXPECT_EQ(world.getGameMode(), GameManager::kHubMode);

    EXPECT_FALSE(world.isLevelSummaryShowing());
    game.startLevelEndEffect(true);
    EXPECT_TRUE(world.isLevelSummaryShowing()) << "the level has ended for the AI";

    MapManager::mapSize() = {4000, 736};
    EXPECT_EQ(world.getMapSize(), engine::Size(4000, 736));
    // The expected bit is row 2, column 15 in rows of 16, so bit 47: a column is 4000 / 16 = 250
    // wide and 3900 / 250 is 15.6. The one is widened to 64 bits because an int cannot be shifted
    // that far.
    EXPECT_EQ(getMapCellMask({3900, 700, 10, 10}), uint64_t(1) << (2 * 16 + 15)) << "cells of the loaded map";
}

// What the world map's items and entries ask of the game.
TEST_F(ObjectWorldLinkTest, TheWorldMapReachesTheGameManagerAndTheScreens) {
    ObjectWorld& world = ObjectWorld::get();
    GameManager& game = GameManager::instance();
    uitest::FakeScreens screens;

    auto first = std::make_shared<std::vector<TranScript>>(), second = std::make_shared<std::vector<TranScript>>();
    world.requestDungeonSelection(3, first, second, true);
    EXPECT_TRUE(game.isDungeonLayerRequested());
    EXPECT_EQ(game.getDungeonEntryMission(), 3);
    EXPECT_EQ(world.getDungeonEntryMission(), 3);
    EXPECT_TRUE(game.getDungeonEntryFlag());
    world.setDungeonOffer(3, 9);
    EXPECT_EQ(game.getDungeonOfferKind(), 3);
    EXPECT_EQ(game.getDungeonOfferValue(), 9);

    game.setFixedHeroRole(1);
    EXPECT_EQ(world.getGoodsFilterValue(), 1);
    // Cleared first, so the true read below can come from setDungeonEntered() alone.
    game.setFreshEntry(false);
    world.setDungeonEntered();
    EXPECT_TRUE(game.isFreshEntry());
    world.setGameTimer(90);
    EXPECT_EQ(game.getGameTimer(), 90);
    world.resetRevivePrice();
    EXPECT_EQ(screens.calls, std::vector<std::string>{"resetRevivePrice"});

    // The size has to be set before the camera call, whose y of 0 is moved to 360, half of this
    // height.
    MapManager::mapSize() = {4000, 720};
    world.setCameraFixedPoint({1500, 0}, true);
    EXPECT_EQ(CameraManager::instance().fixedPoint, engine::Vec2(1500, 360)) << "kept inside the map";
    EXPECT_EQ(CameraManager::instance().smooth, 1);

    // The tower: made without a stack, put on it when there is one.
    world.openDemonTower(GoodsCountInfo(nullptr, 2), 4);
    EXPECT_EQ(screens.calls.back(), "demonTower x2 4");
    linkGameUI();
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    game.setUIManager(stack);
    world.openDemonTower(GoodsCountInfo(nullptr, 1), 5);
    engine::Node* tower = stack->getChildByTag(kTagDemonTower);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getName(), "demonTower");
    // Taken back before the stack leaves the scene, so the game manager does not go on naming a
    // removed node.
    game.setUIManager(nullptr);
    scene_->removeChild(stack);
}

}  // namespace
}  // namespace tw::test
