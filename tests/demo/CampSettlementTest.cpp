// The camp level run in this process on the built demo data (its keys are
// the codec's for the whole program), as the program's --level option runs
// it: the chief falls, the end effect plays, the settlement's boxes are
// opened by taps through the view, and the goods and ingots it leaves are
// those a reload of the save finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/FileManager.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/StartupStages.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/settlement/GUIstatementLayer.h"
#include "tests/demo/DemoRunKit.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GLTest.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "tests/support/Touches.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Flow = GameManager::LevelFlow;

using demorun::demoData;
using demorun::Holdings;
using demorun::holdings;
using demorun::middleOf;

void tap(engine::Node* node) {
    testsupport::touchDown(middleOf(node));
    testsupport::touchUp(middleOf(node));
}

// The game launched straight into a level on the shared headless view, on
// the demo data with a save folder of its own; everything it set taken
// back afterwards.
class CampSettlementTest : public ::testing::Test {
protected:
    CampSettlementTest() {
        GameLifetime::shutdown();
        engine::FileUtilsDesktop* files = testsupport::freshFileUtils(demoData());
        files->setWritablePath(save_.path());
        view_ = testsupport::HeadlessGL::viewOnDirector();
        stepper_ = std::make_unique<testsupport::FrameStepper>();
    }
    ~CampSettlementTest() override {
        AppDelegate::clearLevelRun();
        AppDelegate::setTurbo(false);
        GameLifetime::shutdown();
        stepper_.reset();
        engine::FileUtils::destroyInstance();
    }
    // Frames of the game's pacer until `done` holds; false when it never
    // does within `limit` frames.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            stepper_->step(1, 0.025);
        }
        return done();
    }

    // The camp entered as `--level camp --seed 1` enters it, up to its
    // first playing frame.
    ::testing::AssertionResult enterTheCampOnSeedOne() {
        if (!fs::exists(fs::path(demoData()) / "encode.bin")) return ::testing::AssertionFailure() << "the demo data set is not built";
        if (!view_) return ::testing::AssertionFailure() << "no headless view";
        engine::RandomHelper::seed(1);
        AppDelegate::setTurbo(true);
        AppDelegate::setLevelRun({"camp", 0, ""});
        {
            AppDelegate app;
            if (!app.applicationDidFinishLaunching()) return ::testing::AssertionFailure() << app.launchError();
        }
        GameManager& game = GameManager::instance();
        if (!stepUntil([&] { return game.getLevelFlow() == Flow::kPlaying; }, 1500))
            return ::testing::AssertionFailure() << "flow " << GameManager::levelFlowName(game.getLevelFlow());
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir save_;
    engine::GLViewImpl* view_ = nullptr;
    std::unique_ptr<testsupport::FrameStepper> stepper_;
};

TEST_F(CampSettlementTest, TheChiefFallsTheBoxesAreOpenedAndTheSaveKeepsWhatTheyGave) {
    // The draws on a fixed seed, as the program's --seed gives.
    ASSERT_TRUE(enterTheCampOnSeedOne());
    GameManager& game = GameManager::instance();
    // The camp's entry sets the boxes' price: 12 ingots.
    EXPECT_EQ(game.getLevelBoxPrice().kind, 1);
    EXPECT_EQ(game.getLevelBoxPrice().amount, 12);
    game.setHeroInfo(heroinfo::kIngots, 30);

    // The chief's HP to 0 through the fighter's own setter: its death
    // takes the other bandits along and starts the end effect.
    SceneObject* chief = nullptr;
    for (GameObject* object : GameObjectManager::instance().getActorObjects())
        if (object->objCategory() == GameObject::kCategoryScene &&
            static_cast<SceneObject*>(object)->monsterRank() == SceneObject::kRankBoss)
            chief = static_cast<SceneObject*>(object);
    ASSERT_NE(chief, nullptr) << "the camp has its chief";
    chief->setObjPropertyValue(SceneObject::kHP, 0);
    ASSERT_TRUE(stepUntil([&] { return game.getLevelFlow() == Flow::kSettlement; }, 1500))
        << "flow " << GameManager::levelFlowName(game.getLevelFlow());

    TWUIManageLayer* stack = game.getUIManager();
    ASSERT_NE(stack, nullptr);
    auto* screen = dynamic_cast<GUIstatementLayer*>(stack->getChildByTag(GUIstatementLayer::kTag));
    ASSERT_NE(screen, nullptr) << "the settlement is on the stack";
    engine::WeakRef<GUIstatementLayer> watch(screen);
    // The hero never took a hit: grade 3, three free openings.
    EXPECT_EQ(screen->getStatementInfo().grade, 3);
    ASSERT_TRUE(stepUntil([&] { return screen->isBoxesActive(); }, 400)) << "the boxes never became active";
    const Holdings before = holdings();
    // The right bar says what it counts: the free openings, and what the
    // boxes are for (no figure of experience or time is shown).
    auto text = [&](int element) {
        for (engine::Node* child : screen->getChildren())
            if (auto* t = dynamic_cast<StringUIButton*>(child); t && t->getElementId() == element)
                return t->getLabelNode()->getString();
        return std::string("(none)");
    };
    EXPECT_EQ(text(GUIstatementLayer::kRightTitle), "通关奖励");
    EXPECT_EQ(text(GUIstatementLayer::kOpeningsCaption) + text(GUIstatementLayer::kOpeningsValue), "免费开启：3");
    EXPECT_EQ(text(GUIstatementLayer::kRightHint), "开启宝箱  得奖励");
    EXPECT_EQ(text(GUIstatementLayer::kRightNote), "点击开启");

    // One box free, then the other four at once for the price.
    ASSERT_EQ(screen->getSmallBoxes().size(), 4u);
    tap(screen->getSmallBoxes()[0]);
    EXPECT_EQ(screen->getOpeningsLeft(), 2);
    ASSERT_TRUE(stepUntil([&] { return screen->getDisplaysRunning() == 0; }, 400));
    ASSERT_TRUE(screen->getBuyButton()->isVisible());
    tap(screen->getBuyButton());
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), 18);
    EXPECT_FALSE(screen->anyBoxClosed());
    ASSERT_TRUE(stepUntil([&] { return screen->getDisplaysRunning() == 0; }, 400));

    // What the cells show is what the boxes drew.
    Holdings drawn;
    int cells = 0;
    for (engine::Node* child : screen->getChildren())
        if (auto* cell = dynamic_cast<StatementBox*>(child)) {
            std::shared_ptr<BaseGood> good = cell->getGood();
            ASSERT_TRUE(good);
            // One piece a box: a cell's good may be the bag's stack that
            // a later draw of the same good joined.
            ++drawn[{good->getType(), good->getProperty(BaseGood::kId)}];
            ++cells;
        }
    EXPECT_EQ(cells, 5) << "every camp box draws a good";
    Holdings expected = before;
    for (const auto& [good, count] : drawn) expected[good] += count;
    EXPECT_EQ(holdings(), expected);

    tap(screen->getFinishButton());
    ASSERT_TRUE(stepUntil([&] { return !watch.get(); }, 100)) << "the settlement did not close";
    EXPECT_EQ(game.getLevelFlow(), Flow::kPlaying);
    EXPECT_FALSE(game.isLevelEndedForAI());

    // A save, the game down, and the slot read back.
    ASSERT_TRUE(StorageManager::instance().saveAll());
    GameLifetime::shutdown();
    std::string error;
    ASSERT_TRUE(FileManager::instance().init(AppDelegate::kGameName, error)) << error;
    ASSERT_TRUE(loadStartupData(error)) << error;
    GameManager::instance().loadSavedGame(0);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 18);
    EXPECT_EQ(holdings(), expected);
}


// The chief's goods fly out where the settlement's grey hides them; a tiger
// scrap among them lies as the soul card's picture, a level animation the
// camp lists, not as a bare name.
TEST_F(CampSettlementTest, TheChiefsTigerScrapLiesOnTheGroundAsItsCard) {
    // On this seed the chief's draw holds the tiger's scrap.
    ASSERT_TRUE(enterTheCampOnSeedOne());
    GameManager& game = GameManager::instance();
    SceneObject* chief = nullptr;
    for (GameObject* object : GameObjectManager::instance().getActorObjects())
        if (object->objCategory() == GameObject::kCategoryScene &&
            static_cast<SceneObject*>(object)->monsterRank() == SceneObject::kRankBoss)
            chief = static_cast<SceneObject*>(object);
    ASSERT_NE(chief, nullptr);
    // The rewards of a kill by the hero: its copper and goods thrown out.
    chief->giveKillRewards(game.getHeroObject());
    GoodObject* scrap = nullptr;
    ASSERT_TRUE(stepUntil(
        [&] {
            for (GameObject* o : GameObjectManager::instance().getGoodObjects())
                if (auto* g = dynamic_cast<GoodObject*>(o); g && std::dynamic_pointer_cast<SoulScrap>(g->getLinkedGood()))
                    scrap = g;
            return scrap != nullptr;
        },
        100))
        << "no scrap among the chief's drops";
    const CompactFrameID card = scrap->getLinkedGood()->getIcon();
    AniPlayer* player = scrap->getAniPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getAniData(), nullptr) << "level animation " << card.animationId << " is not loaded";
    EXPECT_EQ(player->curAction(), static_cast<int>(card.actionId.raw()));
    EXPECT_FALSE(player->getAniData()->getActionMLGIds(player->curAction()).empty()) << "the action draws nothing";
}

}  // namespace
}  // namespace tw
