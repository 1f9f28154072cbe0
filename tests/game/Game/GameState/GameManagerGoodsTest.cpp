// The game manager's goods operations with the screens present: selling
// refreshes the open screens, a completed mission pays the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"
#include "tests/support/SceneTest.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw {
namespace {

using test::GoodsTestData;

// A screen that counts the goods-changed broadcasts it gets.
class GoodsScreen : public TWUILayer {
public:
    static GoodsScreen* create() {
        return engine::createWith<GoodsScreen>(&GoodsScreen::init, engine::Touch::DispatchMode::ONE_BY_ONE);
    }
    void refreshGoods() override { ++refreshes; }
    int refreshes = 0;

protected:
    friend struct engine::Creator;
    using TWUILayer::TWUILayer;
};

constexpr int kMission = 3;

// The goods test data with a mission table (table 20: detail type,
// experience, copper, map index; reward goods {type, id, count}) and
// mission 3 loaded; a swordsman (role 0) with 1000 copper and no
// experience, 5 x 4 bags with 8 open cells; the UI linked to the game.
class GameManagerGoodsTest : public testsupport::SceneTest {
protected:
    GameManagerGoodsTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        std::vector<datafmt::DataTable> tables = GoodsTestData::tables();
        datafmt::DataTable& missions = tables[20];
        missions.types = {0, 4, 1, 1, 4};
        for (int id = 0; id <= kMission; ++id) {
            datafmt::DataRow row;
            row.cells = {datafmt::DataCell::string("m"), datafmt::DataCell::integer(0),
                         datafmt::DataCell::integer(id == kMission ? 40 : 0),
                         datafmt::DataCell::integer(id == kMission ? 500 : 0), datafmt::DataCell::integer(0)};
            if (id == kMission)
                row.list = {{2, GoodsTestData::kSword, 0, 0},
                            {2, GoodsTestData::kStaff, 1, 0},    // the other role's
                            {1, GoodsTestData::kCopper, 99, 0},  // pays its own amount, 100
                            {1, GoodsTestData::kPotion, 3, 0},
                            {1, GoodsTestData::kStone, -4, 0}};  // a negative count gives one
            missions.rows.push_back(row);
        }
        GoodsTestData::load(tables);
        datafmt::QuestVarFile quests;
        quests.kinds = {0};
        datafmt::MissionRecord mission;
        mission.id = kMission;
        mission.name = "Clear the mill";
        quests.missions = {mission};
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
        EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;

        game().setMessageHandler([](GameInfo::info, int32_t) {});
        game().setHeroInfo(GameManager::kRole, 0);
        game().setHeroInfo(GameManager::kCopper, 1000);
        game().setHeroInfo(GameManager::kExperience, 0);
        for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag}) {
            goods().createPackage(type, 5, 4);
            goods().setPackageUnlockCellCount(type, 8);
        }
        linkGameUI();
    }
    ~GameManagerGoodsTest() override {
        if (engine::Scene* running = director_->getRunningScene()) running->removeAllChildren();
        setUIServices(UIServices());
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    static GoodsManager& goods() { return GoodsManager::instance(); }
    // The goods of a package as {good id: count}.
    static std::map<int, int> held(int type) {
        std::map<int, int> found;
        goods().getPackage(type)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
            found[good->getProperty(BaseGood::kId)] += good->getProperty(BaseGood::kCount);
            return true;
        });
        return found;
    }

    test::RecordingAudio audio_;
};

TEST_F(GameManagerGoodsTest, SellingAGoodRefreshesTheOpenScreens) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    GoodsScreen* screen = GoodsScreen::create();
    stack->addUILayer(screen);
    auto helmet = createGoodByType(BaseGood::eEquipment, GoodsTestData::kHelmet);
    ASSERT_EQ(goods().addGoodToPackage(helmet, false), 0);
    EXPECT_EQ(screen->refreshes, 0);

    EXPECT_EQ(helmet->doSoldOperation(), 0);
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1030);
    EXPECT_TRUE(held(GoodsManager::kEquipmentBag).empty());
}

TEST_F(GameManagerGoodsTest, ACompletedMissionPaysExperienceCopperAndGoods) {
    MissionManager& missions = MissionManager::instance();
    // The save loader restores a completion without paying it again.
    missions.setMissionCompleteTypeByID(kMission, 100, false);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1000);
    EXPECT_TRUE(held(GoodsManager::kEquipmentBag).empty());

    // No screen stack: no finish screen, the rest is paid all the same.
    audio_.calls.clear();
    missions.setMissionCompleteTypeByID(kMission, 100, true);
    EXPECT_EQ(game().getHeroInfo(GameManager::kExperience), 40);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1000 + 500 + 100);
    EXPECT_EQ(held(GoodsManager::kEquipmentBag), (std::map<int, int>{{GoodsTestData::kSword, 1}}))
        << "a count below 1 gives one; the other role's staff is left out";
    EXPECT_EQ(held(GoodsManager::kItemBag),
              (std::map<int, int>{{GoodsTestData::kPotion, 3}, {GoodsTestData::kStone, 1}}));
    EXPECT_NE(std::find(audio_.calls.begin(), audio_.calls.end(), "effect getgold.mp3"), audio_.calls.end());
    EXPECT_TRUE(game().isSaveRequested());
}

// With the screen stack, the mission's finish screen opens on top of it.
TEST_F(GameManagerGoodsTest, ACompletedMissionOpensItsFinishScreen) {
    uitest::FakeScreens screens;
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    MissionManager::instance().setMissionCompleteTypeByID(kMission, 100, true);
    EXPECT_EQ(screens.calls, std::vector<std::string>{"finish 3"});
    ASSERT_EQ(stack->getChildrenCount(), 1u);
    engine::Node* finish = stack->getChildren().at(0);
    EXPECT_EQ(finish->getName(), "finish");
    EXPECT_EQ(finish->getLocalZOrder(), stack->getTopZOrder());
}

// Only the completed state with its grant pays and opens the finish screen;
// the others (and the save loader's restore) change the state alone.
TEST_F(GameManagerGoodsTest, OnlyACompletionWithItsGrantPays) {
    uitest::FakeScreens screens;
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    struct Case {
        int state;
        bool grant;
        bool pays;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, true, false}, Case{100, false, false},
                          Case{100, true, true}}) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.grant ? " granted" : " restored"));
        game().setHeroInfo(GameManager::kExperience, 0);
        game().setHeroInfo(GameManager::kCopper, 1000);
        goods().clearAllGoods(false);
        screens.calls.clear();
        MissionManager::instance().setMissionCompleteTypeByID(kMission, c.state, c.grant);
        EXPECT_EQ(MissionManager::instance().getMissionCompleteTypeByID(kMission), c.state);
        EXPECT_EQ(game().getHeroInfo(GameManager::kExperience), c.pays ? 40 : 0);
        EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), c.pays ? 1600 : 1000);
        EXPECT_EQ(held(GoodsManager::kEquipmentBag).empty(), !c.pays);
        EXPECT_EQ(screens.calls, c.pays ? std::vector<std::string>{"finish 3"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tw
