// The reward screen on writer-made forms and five rewards of table 30: rows
// in reverse table order by tab, marks by claim state, a claim made once,
// and the close step by button and back key.
#include "game/Screens/goods/GUIrewardLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/support/Files.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using D = test::GoodsTestData;

// Rewards: 0 level 5 (a sword, the other role's staff, three potions), 1
// level 50 (a stone), 2 paid 20 (a stone), 3 level 1 (nothing for this
// role), 4 variable 7 at 1 (a ruby).
class RewardScreenTest : public UITest {
protected:
    // Builds a claim situation around a hero of role 0 and level 5: five rewards, two bags with
    // room for the goods, and a hub whose hook writes each reward light change to lights_. In the
    // reward rows column 0 is the title, column 1 the tab, column 2 the level, column 3 the paid
    // amount, and columns 4 and 5 the variable and its value, with -1 where no variable is used.
    RewardScreenTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::loadGoodsArt(bundle_);
        std::vector<datafmt::DataTable> t = D::tables();
        datafmt::DataTable& rewards = t[30];
        rewards.types = {0, 1, 1, 1, 1, 1};
        auto s = datafmt::DataCell::string;
        auto i = datafmt::DataCell::integer;
        // Level 5 is exactly the hero's level, so this row checks that the limit itself is enough.
        rewards.rows.push_back(D::row(rewards, {{0, s("level 5")}, {1, i(0)}, {2, i(5)}, {4, i(-1)}},
                                      {{2, D::kSword, 1, 1}, {2, D::kStaff, 1, 1}, {1, D::kPotion, 3, 3}}));
        rewards.rows.push_back(D::row(rewards, {{0, s("level 50")}, {1, i(0)}, {2, i(50)}, {4, i(-1)}},
                                      {{1, D::kStone, 1, 1}}));
        rewards.rows.push_back(D::row(rewards, {{0, s("paid")}, {1, i(1)}, {3, i(20)}, {4, i(-1)}},
                                      {{1, D::kStone, 2, 2}}));
        // The level is reached but the only good is the other role's, which gives a reward that
        // can be claimed and grants nothing.
        rewards.rows.push_back(D::row(rewards, {{0, s("level 1")}, {1, i(0)}, {2, i(1)}, {4, i(-1)}},
                                      {{2, D::kStaff, 1, 1}}));
        rewards.rows.push_back(D::row(rewards, {{0, s("variable")}, {1, i(2)}, {4, i(7)}, {5, i(1)}},
                                      {{1, D::kRuby, 1, 1}}));
        D::load(t);
        // Ten system variables, for the variable reward's 7.
        datafmt::QuestVarFile quests;
        quests.kinds.assign(10, 0);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
        EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        GameManager& game = GameManager::instance();
        game.setMessageHandler([](GameInfo::info, int32_t) {});
        game.setHeroInfo(GameManager::kRole, 0);
        game.setHeroInfo(GameManager::kLevel, 5);
        // 2 by 4 gives 8 cells, all unlocked, so a claim is not held up by a full bag.
        for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag}) {
            GoodsManager::instance().createPackage(type, 2, 4);
            GoodsManager::instance().setPackageUnlockCellCount(type, 8);
        }
        GoodsManager::instance().loadTables();
        boxLayer_ = engine::Node::create();
        scene_->addChild(boxLayer_.get());
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
        // A hub that records its reward light.
        hub_ = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        HubHooks hooks;
        hooks.setAwardLightVisible = [this](bool on) { lights_.push_back(on); };
        // The hub is registered but never added to the scene, so hub_ is what keeps it alive.
        screenTable().hub.open(hub_.get(), hooks);
    }
    // The screen table is reset first because its hook captures this fixture and writes to
    // lights_, and removing the screens must not call into it.
    ~RewardScreenTest() override {
        screenTable() = ScreenTable();
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // Steps one frame before returning, so the tests read rows that are already built. The stack
    // owns the screen, not the caller.
    GUIrewardLayer* open() {
        GUIrewardLayer* screen = GUIrewardLayer::create();
        EXPECT_NE(screen, nullptr);
        stack_->addUILayer(screen);
        frames(1);
        return screen;
    }
    // Reads the rows' data, not their labels, in the order getRows gives them, so it shows both
    // which rewards a tab holds and their sequence.
    static std::vector<std::string> titles(GUIrewardLayer* screen) {
        std::vector<std::string> out;
        for (Reward* row : screen->getRows()) out.push_back(row->getInfo().title);
        return out;
    }
    // Joins the name of every visible mark. A row that showed two at once would give
    // "buttonreceived" and match none of the expected words, so each comparison also checks that
    // exactly one mark is shown.
    static std::string marks(Reward* row) {
        return std::string(row->getReceiveButton()->isVisible() ? "button" : "") +
               (row->getNotReadyMark()->isVisible() ? "not yet" : "") +
               (row->getReceivedMark()->isVisible() ? "received" : "");
    }
    // Adds half the size to the node's position in its parent's space, which is the middle only
    // for a node placed by its lower left corner.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    // Sums the counts of all goods with this id in one bag, so three potions give 3 whether they
    // lie in one stack or in several.
    static int held(int type, int id) {
        int count = 0;
        GoodsManager::instance().getPackage(type)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& g) {
            if (g->getProperty(BaseGood::kId) == id) count += g->getProperty(BaseGood::kCount);
            return true;
        });
        return count;
    }

    testsupport::BundleDir bundle_;
    engine::RefPtr<TWUILayer> hub_;
    std::vector<bool> lights_;
};

// Tab 0 takes table rows 0, 1 and 3, and reversing them gives level 1, level 50, level 5. At hero
// level 5 the first and last can be claimed, while 50 is not reached.
TEST_F(RewardScreenTest, TabsListTheirRewardsInReverseTableOrder) {
    GUIrewardLayer* screen = open();
    EXPECT_EQ(screen->getTag(), kTagRewards);
    EXPECT_EQ(screen->getShownKind(), 0);
    EXPECT_EQ(titles(screen), (std::vector<std::string>{"level 1", "level 50", "level 5"}));
    const std::vector<Reward*> rows = screen->getRows();
    EXPECT_EQ(marks(rows[0]), "button");
    EXPECT_EQ(marks(rows[1]), "not yet");
    EXPECT_EQ(marks(rows[2]), "button");
    EXPECT_TRUE(rows[0]->getGoods().empty()) << "the staff is the other role's";
    // Three goods are listed and the staff is dropped, so index 0 is the sword, whose count of 1
    // shows no label, and index 1 the potions.
    ASSERT_EQ(rows[2]->getGoods().size(), 2u);
    EXPECT_EQ(rows[2]->getGoods()[0]->getCountLabel(), nullptr);
    ASSERT_NE(rows[2]->getGoods()[1]->getCountLabel(), nullptr);
    EXPECT_EQ(rows[2]->getGoods()[1]->getCountLabel()->getLabelNode()->getString(), "3");
    const Vec2 step = getUIElementOffset(FormID(39), 11, 12);
    EXPECT_EQ(rows[1]->getPosition() - rows[0]->getPosition(), step);

    // Tapping the tab that is already on must neither empty the list nor add the rows a second
    // time.
    tap(middleOf(screen->getTab(0)));
    EXPECT_EQ(titles(screen).size(), 3u) << "the selected tab again";
    tap(middleOf(screen->getTab(1)));
    EXPECT_EQ(titles(screen), std::vector<std::string>{"paid"});
    EXPECT_EQ(marks(screen->getRows()[0]), "not yet");
    tap(middleOf(screen->getTab(2)));
    EXPECT_EQ(titles(screen), std::vector<std::string>{"variable"});
}

// A claim grants once; a reward without goods for this hero is still
// marked received.
TEST_F(RewardScreenTest, AClaimMadeTwiceGrantsOnce) {
    GUIrewardLayer* screen = open();
    Reward* level5 = screen->getRows()[2];
    AniUIButton* button = level5->getReceiveButton();
    // Taken while the button is visible, so that the second tap can aim at the same spot after the
    // claim has hidden it.
    const Vec2 at = middleOf(button);
    tap(at);
    EXPECT_EQ(marks(level5), "received");
    EXPECT_EQ(held(GoodsManager::kEquipmentBag, D::kSword), 1);
    EXPECT_EQ(held(GoodsManager::kItemBag, D::kPotion), 3);
    EXPECT_TRUE(GameManager::instance().isSaveRequested());
    // A stale click on the hidden button claims nothing again.
    level5->receive();
    // The direct receive() passes by hit testing and checks the row's own claim state; this tap
    // checks the input path over the hidden button. The counts below must hold after both.
    tap(at);
    EXPECT_EQ(held(GoodsManager::kEquipmentBag, D::kSword), 1);
    EXPECT_EQ(held(GoodsManager::kItemBag, D::kPotion), 3);

    Reward* empty = screen->getRows()[0];
    tap(middleOf(empty->getReceiveButton()));
    EXPECT_EQ(marks(empty), "received");
}

// The light goes off with the last claim, while the screen is still open;
// a claim that leaves another to receive keeps it.
TEST_F(RewardScreenTest, TheLastClaimTurnsTheRewardLightOff) {
    GUIrewardLayer* screen = open();
    lights_.clear();
    // Row 2 is level 5 and row 0 is level 1. Once both are claimed the light goes off although
    // level 50, the paid and the variable reward remain, so only rewards that can be claimed now
    // keep it on.
    tap(middleOf(screen->getRows()[2]->getReceiveButton()));
    EXPECT_TRUE(lights_.empty()) << "level 1 is still to receive";
    tap(middleOf(screen->getRows()[0]->getReceiveButton()));
    // One entry exactly: the light is switched by the last claim and not again.
    EXPECT_EQ(lights_, std::vector<bool>{false});
    EXPECT_EQ(screen->getParent(), stack_);
}

// The close step, by the close button or the back key: the light goes off
// only once nothing is left to receive, and a save is asked for.
TEST_F(RewardScreenTest, ClosingWithNothingLeftTurnsTheRewardLightOff) {
    struct Case {
        bool claimAll;
        bool backKey;
        std::vector<bool> lights;
    };
    // The cases share one fixture and its claims, so the two that need rewards left over have to
    // run before those that claim everything.
    for (const Case& c : {Case{false, false, {}}, Case{false, true, {}}, Case{true, false, {false}},
                          Case{true, true, {false}}}) {
        SCOPED_TRACE(std::string(c.claimAll ? "all claimed" : "one left") + (c.backKey ? ", back key" : ", button"));
        GUIrewardLayer* screen = open();
        engine::RefPtr<GUIrewardLayer> held(screen);
        if (c.claimAll)
            for (Reward* row : screen->getRows()) row->receive();
        // Cleared after the claims, because a claim switches the light and asks for a save by
        // itself. What is recorded from here on comes from the closing step.
        lights_.clear();
        GameManager::instance().clearSaveRequest();
        if (c.backKey) {
            key(SDLK_ESCAPE);
        } else {
            // The screen's direct children are searched by element id for the close button.
            AniUIButton* close = nullptr;
            for (engine::Node* child : screen->getChildren())
                if (auto* b = dynamic_cast<AniUIButton*>(child); b && b->getElementId() == GUIrewardLayer::kClose)
                    close = b;
            ASSERT_NE(close, nullptr);
            tap(middleOf(close));
        }
        frames(1);
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_EQ(lights_, c.lights);
        EXPECT_TRUE(GameManager::instance().isSaveRequested());
    }
}

// Two goods in turn show in the same modal popup; the list under it does
// not react.
TEST_F(RewardScreenTest, GoodsOpenOneModalPopup) {
    GUIrewardLayer* screen = open();
    Reward* level5 = screen->getRows()[2];
    std::vector<RewardBox*> goods = level5->getGoods();
    ASSERT_EQ(goods.size(), 2u);
    tap(middleOf(goods[0]->getBackground()));
    GUIgoodWikiLayer* popup = screen->getWikiLayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getOperationButtons().empty());
    EXPECT_EQ(popup->getPosition(), getUIElementPosition(FormID(47), 8));
    // Modal: a tap on the receive button below claims nothing.
    tap(middleOf(level5->getReceiveButton()));
    EXPECT_EQ(marks(level5), "button");
    // Called directly, since the modal popup would keep a tap from reaching the second good.
    screen->showGoodWiki(BaseGood::eBagGUI, goods[1]->getGood(), kPlaceWide);
    EXPECT_EQ(screen->getWikiLayer(), popup);
}

}  // namespace
}  // namespace tw::uitest
