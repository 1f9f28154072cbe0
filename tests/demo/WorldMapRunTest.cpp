// The world map run in this process on the built demo data, as the
// program's --level option runs it: through the loading scene into the game
// scene, which puts the world map's screen on its stack and has the camera
// follow nothing. With the road's mission running the road gate opens its
// dungeon list by itself; closed, it opens again from a tap through the view
// on the next frame; the night road's entry is paid for in ingots, the
// scene to go to is written to variable 1, and the map's script asks for
// the loading state with the road as the next scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/SceneKeys.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapObject.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"
#include "game/Screens/world/GUIFuBenLayer.h"
#include "game/Screens/world/GUImapLayer.h"
#include "game/Screens/world/GameRunScene.h"
#include "tests/demo/DemoRunKit.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/Files.h"
#include "tests/support/GLTest.h"
#include "tests/support/Programs.h"
#include "tests/support/Touches.h"

namespace tw {
// Its own names: the demo tests share one unity source.
namespace worldmaprun {
namespace {

namespace fs = std::filesystem;

using demorun::demoData;
using demorun::middleOf;

void tap(engine::Vec2 p) {
    testsupport::touchDown(p);
    testsupport::touchUp(p);
}

TWUILayer* topScreen(TWUIManageLayer* stack) {
    for (engine::Node* child : stack->getChildren())
        if (child->getLocalZOrder() == stack->getTopZOrder()) return dynamic_cast<TWUILayer*>(child);
    return nullptr;
}

// The game scene's layer of the running scene; null while another runs
// (the loading scene, or the fade into the game scene).
GameRunScene* gameScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getTag() != GameStateManager::kGameScene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameRunScene*>(child)) return layer;
    return nullptr;
}

// The game launched straight into the world map on the shared headless
// view, with a save folder of its own; once the game scene is in, the
// loading state's creator records its calls and makes a bare scene.
// Everything set is taken back.
class WorldMapRunTest : public ::testing::Test {
protected:
    WorldMapRunTest() {
        GameLifetime::shutdown();
        engine::FileUtilsDesktop* files = testsupport::freshFileUtils(demoData());
        files->setWritablePath(save_.path());
        view_ = testsupport::HeadlessGL::viewOnDirector();
        stepper_ = std::make_unique<testsupport::FrameStepper>();
    }
    ~WorldMapRunTest() override {
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setSwitchObserver(nullptr);
        AppDelegate::clearLevelRun();
        AppDelegate::setTurbo(false);
        GameLifetime::shutdown();
        stepper_.reset();
        engine::FileUtils::destroyInstance();
    }
    void frames(int n) { stepper_->step(n, 0.025); }
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    testsupport::TempDir save_;
    engine::GLViewImpl* view_ = nullptr;
    std::unique_ptr<testsupport::FrameStepper> stepper_;
};

TEST_F(WorldMapRunTest, TheGatesTapOpensTheDungeonsAndEnterPaysAndAsksForTheRoad) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    ASSERT_NE(view_, nullptr);
    engine::RandomHelper::seed(1);
    AppDelegate::setTurbo(true);
    AppDelegate::setLevelRun({"worldmap", 0, ""});
    std::vector<int> states;
    GameStateManager::setSwitchObserver([&states](int state) { states.push_back(state); });
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching()) << app.launchError();
    }
    // Through the loading scene into the game scene on the world map, whose
    // block on touches at the start is waited out.
    GameManager& game = GameManager::instance();
    ASSERT_TRUE(stepUntil([] { return gameScene() && !gameScene()->getChildByTag(kTagInputBlocker); }, 200))
        << "the game scene did not come in, or its block on touches stayed";
    EXPECT_EQ(states, (std::vector<int>{GameStateManager::kLevelLoading, GameStateManager::kGameScene}));
    ASSERT_EQ(game.getGameMode(), GameManager::kWorldMapMode);
    std::vector<int> loadings;
    GameStateManager::setCreator(GameStateManager::kLevelLoading, [&loadings] {
        loadings.push_back(GameManager::instance().getNextSceneID());
        return engine::Scene::create();
    });
    TWUIManageLayer* stack = game.getUIManager();
    ASSERT_NE(stack, nullptr);
    // The world map's mode screen on top, the camera following nothing.
    auto* map = dynamic_cast<GUImapLayer*>(stack->getChildByTag(kTagWorldMap));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(topScreen(stack), map);
    EXPECT_EQ(CameraManager::instance().getFollowedObject(), nullptr);
    // Its six items show.
    int items = 0;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        if (dynamic_cast<MapObject*>(o)) {
            ++items;
            EXPECT_TRUE(o->isVisible()) << "map item at " << o->mapPos().x;
        }
    EXPECT_EQ(items, 6);

    // Its buttons open their screens on the stack.
    struct Opens {
        int element;
        std::function<bool(TWUILayer*)> is;
    };
    const Opens opens[] = {
        {GUImapLayer::kRewards, [](TWUILayer* s) { return dynamic_cast<GUIrewardLayer*>(s) != nullptr; }},
        {GUImapLayer::kMissions, [](TWUILayer* s) { return dynamic_cast<GUIassignmentLayer*>(s) != nullptr; }},
        {GUImapLayer::kOptions, [](TWUILayer* s) { return dynamic_cast<GUIOptionLayer*>(s) != nullptr; }},
    };
    for (const Opens& o : opens) {
        SCOPED_TRACE("element " + std::to_string(o.element));
        ASSERT_NE(map->getButton(o.element), nullptr);
        tap(middleOf(map->getButton(o.element)));
        TWUILayer* opened = topScreen(stack);
        ASSERT_NE(opened, map);
        EXPECT_TRUE(o.is(opened));
        stack->removeUILayer(opened);
        frames(1);
        ASSERT_EQ(topScreen(stack), map);
    }

    // The plaque and the two ledges take a touch and do nothing with it.
    for (int element : {GUImapLayer::kPanelA, GUImapLayer::kPanelB, GUImapLayer::kPanelC}) {
        tap(middleOf(map->getButton(element)));
        frames(1);
        EXPECT_EQ(topScreen(stack), map) << "element " << element;
        EXPECT_EQ(map->getDragStep(), 0) << "element " << element;
    }

    // The road's mission starts: the road gate opens its entries by itself
    // on the next frame.
    std::string error;
    const int32_t road = scenekeys::find("road", error);
    ASSERT_GE(road, 0) << error;
    GameDataManager& data = GameDataManager::instance();
    int32_t roadMission = -1;
    for (int r = 0; r < data.getRowCount(tables::kDungeon) && roadMission < 0; ++r)
        if (data.getIntData(tables::kDungeon, r, tables::dungeon::kScene) == road)
            roadMission = data.getIntData(tables::kDungeon, r, tables::dungeon::kLinkMission);
    ASSERT_GE(roadMission, 1);
    MissionManager::instance().setMissionCompleteTypeByID(roadMission, 1, false);
    auto selection = [&] { return dynamic_cast<GUIFuBenLayer*>(stack->getChildByTag(kTagDungeonSelect)); };
    ASSERT_TRUE(stepUntil([&] { return selection() != nullptr; }, 3)) << "the gate did not open itself";
    // Closed by its close button.
    {
        const engine::Rect close = UIResourceData::instance().getWidgetRect(GUIFuBenLayer::kForm, GUIFuBenLayer::kClose);
        tap(engine::Vec2(close.getMidX(), 720 - close.getMidY()));
        frames(1);
        ASSERT_EQ(selection(), nullptr);
    }

    // The road gate, found by its entries, tapped where the view shows it.
    MapObject* gate = nullptr;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        if (auto* item = dynamic_cast<MapObject*>(o); item && item->getItemType() == MapObject::kGate &&
                                                       !item->getEntries(1)->empty())
            gate = item;
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->isActivated());
    const engine::Vec2 origin = CameraManager::instance().viewOrigin;
    const engine::Vec2 onGate(gate->mapPos().x - origin.x, 720 - (gate->mapPos().y - 60 - origin.y));
    ASSERT_TRUE(gate->hitsTouch(onGate));
    tap(onGate);
    EXPECT_EQ(selection(), nullptr) << "the selection opens on the next frame, not in the tap";
    frames(1);
    GUIFuBenLayer* dungeons = selection();
    ASSERT_NE(dungeons, nullptr);
    EXPECT_EQ(topScreen(stack), dungeons);

    // The second list's night road, 3 ingots, then Enter.
    tap(middleOf(dungeons->getTab(1)));
    frames(1);
    ASSERT_EQ(dungeons->getListMode(), 1);
    ASSERT_FALSE(dungeons->shownList().empty());
    const TranScript& entry = dungeons->shownList()[static_cast<size_t>(dungeons->getSelected())];
    ASSERT_EQ(entry.sceneId, road);
    ASSERT_EQ(entry.entryPrice.kind, 1);
    const int32_t price = entry.entryPrice.amount;
    ASSERT_GT(price, 0);
    game.setHeroInfo(heroinfo::kIngots, price + 2);
    game.setFreshEntry(false);
    game.setGameTimer(0);
    ASSERT_TRUE(loadings.empty());
    tap(middleOf(dungeons->getEnterButton()));
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), 2) << "paid";
    EXPECT_EQ(data.getSystemVariateValue(1), road);
    EXPECT_TRUE(game.isFreshEntry());
    EXPECT_EQ(game.getGameTimer(), entry.timeLimit);

    // The map's script takes it from there: its trigger fires as the map items tick in the next frame's
    // drawing; the game's script queue runs its commands in the frame after.
    ASSERT_TRUE(stepUntil([&] { return !loadings.empty(); }, 3)) << "no loading state was asked for";
    frames(1);
    EXPECT_EQ(loadings, std::vector<int>{road});
    EXPECT_EQ(data.getSystemVariateValue(1), -1) << "the request is used up";
}

}  // namespace
}  // namespace worldmaprun
}  // namespace tw
