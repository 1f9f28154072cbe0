#include <gtest/gtest.h>

#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

// The objects' world as the game installs it: the game manager's hero,
// camera lock, frame state, game mode and hint, the map manager's size.
class ObjectWorldLinkTest : public ObjectTest {
protected:
    ObjectWorldLinkTest() { ObjectWorldLink::install(); }
    ~ObjectWorldLinkTest() override { MapManager::mapSize() = mapBefore_; }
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
    EXPECT_EQ(getMapCellMask({3900, 700, 10, 10}), uint64_t(1) << (2 * 16 + 15)) << "cells of the loaded map";
}

}  // namespace
}  // namespace tw::test
