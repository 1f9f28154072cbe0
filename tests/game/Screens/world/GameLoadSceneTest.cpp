// The loading scene on the demo data: its chain of steps by frame, the
// clearing of the last scene inside the switch, the fade into the game
// scene, its tips and its own UI animations, and a decode still queued
// when the last step has run.
#include "game/Screens/world/GameLoadScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/2d/Transition.h"
#include "engine/base/Scheduler.h"
#include "game/Base/file/FileBuffer.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/TableCells.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Screens/frontend/SceneUIAnimations.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Screens/world/DemoGameKit.h"

namespace tw::uitest {
namespace {

using Call = std::pair<int, int>;  // (frames since the switch, progress)

class GameLoadSceneTest : public DemoGameTest {
protected:
    // Notes each step's frame and progress, then runs its work.
    void recordSteps() {
        GameLoadScene::setStepHook([this](int32_t progress, const std::function<void()>& work) {
            calls_.push_back({frame_, progress});
            work();
        });
    }
    // Asks for state 10 as a menu or a script does; answers the frames until
    // the fade into the game scene began (-1 past `limit`).
    int switchAndCountFrames(const std::string& key, int limit = 40) {
        game().setNextSceneID(sceneNamed(key));
        frame_ = 0;
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
        while (frame_ < limit && !dynamic_cast<engine::TransitionFade*>(running())) {
            ++frame_;
            frames(1);
        }
        return dynamic_cast<engine::TransitionFade*>(running()) ? frame_ : -1;
    }
    static bool uiAnimationLoaded(int id) {
        auto& table = UIResourceData::instance().uiAnimations();
        return id >= 0 && id < table.getSizeInt32() && table[static_cast<uint32_t>(id)] != nullptr;
    }

    int frame_ = 0;
    std::vector<Call> calls_;
};

TEST_F(GameLoadSceneTest, OneStepAFrameFromTheClearingInsideTheSwitchToTheFadeIntoTheGameScene) {
    ASSERT_NE(enter("camp"), nullptr);
    ASSERT_FALSE(GameObjectManager::instance().getActorObjects().empty());
    ASSERT_TRUE(MapManager::hasMap());
    ASSERT_GT(ResourceLoader::scene().sceneActorStarts.getSize(), 0u);
    ASSERT_EQ(CameraManager::instance().enabled, 1);
    // The loading scene's own UI animation is 17, and its form draws from
    // it alone.
    const int loading = 17;
    ASSERT_EQ(loadingSceneUIAnimations().ids, std::vector<int>{loading});
    const UIResourceData& ui = UIResourceData::instance();
    for (int element : {GameLoadScene::kBackground, GameLoadScene::kAnimation})
        EXPECT_EQ(ui.getWidgetAnimationID(GameLoadScene::kForm, element), loading) << "element " << element;
    ASSERT_FALSE(uiAnimationLoaded(loading)) << "the last loading scene gave it back";

    recordSteps();
    game().setNextSceneID(sceneNamed("town"));
    GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
    // The first step ran inside the switch, before anything of the next
    // scene was read.
    EXPECT_EQ(calls_, (std::vector<Call>{{0, 5}}));
    EXPECT_TRUE(GameObjectManager::instance().getActorObjects().empty());
    EXPECT_FALSE(MapManager::hasMap());
    EXPECT_EQ(ResourceLoader::scene().sceneActorStarts.getSize(), 0u);
    EXPECT_EQ(CameraManager::instance().enabled, 0);
    EXPECT_TRUE(uiAnimationLoaded(loading));

    int switched = -1;
    for (frame_ = 1; frame_ <= 30 && switched < 0; ++frame_) {
        frames(1);
        if (dynamic_cast<engine::TransitionFade*>(running())) switched = frame_;
    }
    std::vector<Call> chain;
    for (int progress = 5; progress <= 100; progress += 5) chain.push_back({progress / 5 - 1, progress});
    EXPECT_EQ(calls_, chain);
    EXPECT_EQ(switched, 20) << "the step after the last one switches";
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), GameLoadScene::kFadeSeconds);
    EXPECT_EQ(fade->getInScene()->getTag(), GameStateManager::kGameScene);
    EXPECT_TRUE(uiAnimationLoaded(loading)) << "the loading screen shows through the first half of the fade";

    int fadeFrames = 0;
    while (fadeFrames < 40 && !gameScene()) {
        frames(1);
        ++fadeFrames;
    }
    EXPECT_GE(fadeFrames * kTick, GameLoadScene::kFadeSeconds - 1e-3) << fadeFrames << " frames";
    EXPECT_LE(fadeFrames * kTick, GameLoadScene::kFadeSeconds + 2 * kTick + 1e-3) << fadeFrames << " frames";
    EXPECT_EQ(game().getGameMode(), GameManager::kHubMode);
    EXPECT_FALSE(uiAnimationLoaded(loading)) << "leaving gives the loading animation back";
}

TEST_F(GameLoadSceneTest, TheTipMovesOnAtEveryVisitThroughTheTable) {
    const GameDataManager& data = GameDataManager::instance();
    std::vector<std::string> table;
    for (int row = 0; row < data.getRowCount(tables::kTip); ++row)
        table.push_back(tablecells::textCell(tables::kTip, row, tables::tips::kTip));
    ASSERT_GE(table.size(), 2u);
    // The screens only: their steps do nothing.
    GameLoadScene::setStepHook([](int32_t, const std::function<void()>&) {});
    std::vector<std::string> shown;
    for (size_t visit = 0; visit <= table.size(); ++visit) {
        engine::Scene* scene = GameLoadScene::createScene();
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameLoadScene*>(child)) shown.push_back(layer->getTip());
    }
    ASSERT_EQ(shown.size(), table.size() + 1);
    const auto first = std::find(table.begin(), table.end(), shown[0]);
    ASSERT_NE(first, table.end()) << shown[0];
    const size_t start = static_cast<size_t>(first - table.begin());
    for (size_t visit = 0; visit < shown.size(); ++visit)
        EXPECT_EQ(shown[visit], table[(start + visit) % table.size()]) << "visit " << visit;
}

// A step's own posted work queues an image decode behind the chain's last
// step: the switch waits one frame for it, and the image is a texture when
// the game scene comes.
TEST_F(GameLoadSceneTest, ADecodeQueuedAfterTheLastStepHoldsTheSwitchUntilItHasRun) {
    std::string error;
    const std::string bytes = datafmt::writeMlg(test::smallImage(1), error);
    ASSERT_FALSE(bytes.empty()) << error;
    std::unique_ptr<ContractionMLG> late;
    GameLoadScene::setStepHook([&](int32_t progress, const std::function<void()>& work) {
        work();
        if (progress != 95) return;
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([&] {
            auto buffer = std::make_unique<FileBuffer>();
            buffer->bytes = bytes;
            TWInputStream in(std::move(buffer));
            late.reset(ContractionMLG::createByInputStream(in, true));
        });
    });
    bool pendingAtSwitch = true;
    GameStateManager::setCreator(GameStateManager::kGameScene, [&] {
        pendingAtSwitch = pendingMLGCompletions > 0;
        return GameRunScene::createScene();
    });
    EXPECT_EQ(switchAndCountFrames("camp"), 21) << "one frame later than without the decode";
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(pendingAtSwitch);
    EXPECT_FALSE(late->isCompletionPending());
    EXPECT_NE(late->texture, nullptr);
    ASSERT_TRUE(framesUntil([] { return gameScene() != nullptr; }, 30));
}

}  // namespace
}  // namespace tw::uitest
