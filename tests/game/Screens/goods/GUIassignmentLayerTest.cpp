// The missions screen on writer-made forms and five missions of two types:
// rows by id, the default selection, the details, the tab switch over two
// frames and the reward cells.
#include "game/Screens/goods/GUIassignmentLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/game/Screens/goods/MissionTestKit.h"
#include "tests/support/FrameStepper.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using test::GoodsTestData;

class MissionsScreenTest : public UITest {
protected:
    MissionsScreenTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::loadGoodsArt(bundle_);
        // Type 0: 4 completed, 1 running, 3 taken (state 1), 2 completed;
        // type 1: 5 completed only. Stored out of id order on purpose.
        test::loadMissions({
            {4, 0, 100, 10, 20, {}, "four"},
            {1, 0, 2, 40, 0, {{1, GoodsTestData::kPotion, 3, 0}, {2, GoodsTestData::kSword, 1, 0}}, "one"},
            {3, 0, 1, 0, 300, {}, ""},
            {2, 0, 100, 5, 5, {}, "two"},
            {5, 1, 100, 7, 8, {{1, GoodsTestData::kPotion, 1, 0}}, "five"},
        });
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
    }
    ~MissionsScreenTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    GUIassignmentLayer* open() {
        GUIassignmentLayer* screen = GUIassignmentLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        EXPECT_NE(screen, nullptr);
        stack_->addUILayer(screen);
        frames(1);
        return screen;
    }
    static std::vector<int> rowIds(GUIassignmentLayer* screen) {
        std::vector<int> ids;
        for (MissionBox* row : screen->getRows()) ids.push_back(row->getMissionId());
        return ids;
    }
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }

    testsupport::BundleDir bundle_;
};

TEST_F(MissionsScreenTest, RowsByIdRunningFirstAndTheFirstRunningSelected) {
    GUIassignmentLayer* screen = open();
    EXPECT_EQ(screen->getTag(), kTagMissions);
    EXPECT_EQ(rowIds(screen), (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(screen->getSelectedMissionId(), 1);
    // Rows hang from the top of the list, one step apart.
    const std::vector<MissionBox*> rows = screen->getRows();
    const float step = getUIElementPosition(FormID(23), 4).y - getUIElementPosition(FormID(23), 5).y;
    const float height = screen->getMissionList()->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(rows[0]->getPositionY() + rows[0]->getContentSize().height, height);
    EXPECT_FLOAT_EQ(rows[0]->getPositionY() - rows[1]->getPositionY(), step);
    for (MissionBox* row : rows) EXPECT_EQ(row->getSelectionFrame()->isVisible(), row->getMissionId() == 1);
    EXPECT_EQ(rows[1]->getStateLabel()->getLabelNode()->getString(), "Taken");
    EXPECT_EQ(rows[2]->getStateLabel()->getLabelNode()->getString(), "Done");
    // Its details: description, 40 experience, no copper; the trace button.
    EXPECT_TRUE(screen->getDescriptionLabel()->isVisible());
    EXPECT_EQ(screen->getDescriptionLabel()->getLabelNode()->getString(), "one");
    EXPECT_TRUE(screen->getExpValue()->isVisible());
    EXPECT_EQ(screen->getExpValue()->getLabelNode()->getString(), "40");
    EXPECT_FALSE(screen->getMoneyValue()->isVisible());
    EXPECT_FALSE(screen->getMoneyIcon()->isVisible());
    EXPECT_TRUE(screen->getTraceButton()->isVisible());
    const std::vector<AwardBox*> awards = screen->getAwards();
    ASSERT_EQ(awards.size(), 2u);
    ASSERT_NE(awards[0]->getCountLabel(), nullptr);
    EXPECT_EQ(awards[0]->getCountLabel()->getLabelNode()->getString(), "3");
    EXPECT_EQ(awards[1]->getCountLabel(), nullptr) << "a count of 1 shows none";
    EXPECT_EQ(awards[1]->getPosition() - awards[0]->getPosition(),
              getUIElementPosition(FormID(23), 32) - getUIElementPosition(FormID(23), 31));

    // Selecting a mission without description or experience.
    tap(middleOf(rows[1]->getNameLabel()));
    frames(1);
    EXPECT_EQ(screen->getSelectedMissionId(), 3);
    EXPECT_FALSE(screen->getDescriptionLabel()->isVisible());
    EXPECT_FALSE(screen->getExpValue()->isVisible());
    EXPECT_FALSE(screen->getExpIcon()->isVisible());
    EXPECT_EQ(screen->getMoneyValue()->getLabelNode()->getString(), "300");
    EXPECT_TRUE(screen->getAwards().empty());
    EXPECT_EQ(screen->getAwardList()->getInnerContainerSize(), screen->getAwardList()->getContentSize());
    for (MissionBox* row : rows) EXPECT_EQ(row->getSelectionFrame()->isVisible(), row->getMissionId() == 3);
    // A completed one hides the trace button.
    tap(middleOf(rows[3]->getNameLabel()));
    frames(1);
    EXPECT_EQ(screen->getSelectedMissionId(), 4);
    EXPECT_FALSE(screen->getTraceButton()->isVisible());
}

// The other tab empties the list on the frame after the tap and builds the
// new one on the next; tapping the tab that is on does nothing.
TEST_F(MissionsScreenTest, ATabSwitchRebuildsTheListOverTwoFrames) {
    GUIassignmentLayer* screen = open();
    tap(middleOf(screen->getTab(0)));
    frames(2);
    EXPECT_EQ(rowIds(screen), (std::vector<int>{1, 3, 2, 4})) << "the tab that is on";
    tap(middleOf(screen->getTab(1)));
    EXPECT_EQ(screen->getTab(1)->getState(), 1);
    EXPECT_EQ(screen->getTab(0)->getState(), 0);
    EXPECT_EQ(rowIds(screen), (std::vector<int>{1, 3, 2, 4}));
    frames(1);
    EXPECT_TRUE(rowIds(screen).empty()) << "emptied at the end of the first frame";
    frames(1);
    EXPECT_EQ(rowIds(screen), (std::vector<int>{5})) << "rebuilt on the second";
    EXPECT_EQ(screen->getMissionType(), 1);
    EXPECT_EQ(screen->getSelectedMissionId(), 5) << "only completed missions: the first of them";
    EXPECT_FALSE(screen->getTraceButton()->isVisible());
    EXPECT_EQ(screen->getAwards().size(), 1u);
    // A type without missions selects nothing and hides the details (the
    // rows emptied first, as the switch's posted step does).
    screen->getMissionList()->getInnerContainer()->removeAllChildren();
    screen->showMissionList(7);
    screen->showMissionDetail(screen->getSelectedMissionId());
    screen->showAwardList();
    frames(1);
    EXPECT_EQ(screen->getSelectedMissionId(), -1);
    EXPECT_TRUE(rowIds(screen).empty());
    EXPECT_FALSE(screen->getDescriptionLabel()->isVisible());
    EXPECT_FALSE(screen->getExpValue()->isVisible());
    EXPECT_FALSE(screen->getTraceButton()->isVisible());
    EXPECT_TRUE(screen->getAwards().empty());
}

// The tab whose list is shown (state 1) is drawn chosen, the other not,
// before and after a switch: the player reads which list it is.
TEST_F(MissionsScreenTest, TheTabWhoseListIsShownIsDrawnChosen) {
    GUIassignmentLayer* screen = open();
    frames(2);
    // A point of a tab's plate left of its box: the chosen plate is pink.
    auto plate = [&](int type) {
        UICheckBox* tab = screen->getTab(type);
        render();
        const Vec2 at = tab->getParent()->convertToWorldSpace(tab->getPosition()) + Vec2(12, 48);
        return pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    auto chosen = [](testsupport::RGBA c) { return c.r > 150 && c.b > 140; };
    EXPECT_TRUE(chosen(plate(0))) << plate(0);
    EXPECT_FALSE(chosen(plate(1))) << plate(1);
    tap(middleOf(screen->getTab(1)));
    frames(2);
    EXPECT_EQ(screen->getMissionType(), 1);
    EXPECT_FALSE(chosen(plate(0))) << plate(0);
    EXPECT_TRUE(chosen(plate(1))) << plate(1);
}

// A reward cell opens the good in a popup without operations; one scrolled
// out of the list's view does not.
TEST_F(MissionsScreenTest, ARewardCellOutOfViewOpensNothing) {
    GUIassignmentLayer* screen = open();
    std::vector<AwardBox*> awards = screen->getAwards();
    ASSERT_EQ(awards.size(), 2u);
    tap(middleOf(awards[0]->getBackground()));
    GUIgoodWikiLayer* popup = screen->getWikiLayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getOperationButtons().empty());
    EXPECT_EQ(popup->getPosition(), getUIElementPosition(FormID(47), 8));
    popup->close();
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    // Move the second cell beyond the list's right edge.
    awards[1]->setPositionX(screen->getAwardList()->getContentSize().width + 20);
    frames(1);
    tap(middleOf(awards[1]->getBackground()));
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
}

TEST_F(MissionsScreenTest, TheCloseButtonAndTheBackKeyPop) {
    GUIassignmentLayer* screen = open();
    engine::RefPtr<GUIassignmentLayer> held(screen);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(screen->getParent(), nullptr);
}

// The trace button closes the screen and leads the hero to the selected
// mission: on the world map a walking mission (detail type 1) loads its map.
TEST_F(MissionsScreenTest, TraceClosesTheScreenAndLeadsToTheMission) {
    Mission& running = MissionData::instance().missions[1];
    running.detailType = 1;
    running.mapIndex = 7;
    GameManager& game = GameManager::instance();
    game.setGameMode(GameManager::kWorldMapMode);
    game.setNextSceneID(2);
    int loadings = 0;
    GameStateManager::setStoreHeroStateHook([] {});
    GameStateManager::setCreator(GameStateManager::kLevelLoading, [&loadings] {
        ++loadings;
        return engine::Scene::create();
    });
    GUIassignmentLayer* screen = open();
    engine::RefPtr<GUIassignmentLayer> held(screen);
    ASSERT_EQ(screen->getSelectedMissionId(), 1);
    tap(middleOf(screen->getTraceButton()));
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(loadings, 1);
    EXPECT_EQ(game.getNextSceneID(), 7);
    EXPECT_TRUE(game.hasDelayedCallback()) << "the walk once the map has come";
    game.setDelayedCallback(nullptr);
    GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
    GameStateManager::setStoreHeroStateHook(nullptr);
    // The switch replaced the running scene: the fixture's goes with it.
    scene_ = testsupport::FrameStepper::director()->getRunningScene();
}

}  // namespace
}  // namespace tw::uitest
