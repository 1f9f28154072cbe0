// The finish screen of a completed mission on writer-made forms, the goods
// test data and three missions: its rows, its reward strip and its closing.
#include "game/Screens/goods/GUIfinishLayer.h"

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
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/support/Files.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using test::GoodsTestData;

// Mission 0 pays copper only and no goods; 1 experience and one good; 2
// both and three goods (a sword, five potions, a stack of copper) beside
// the other role's staff.
constexpr int kCopperOnly = 0, kOneGood = 1, kThreeGoods = 2;

// Runs the finish screen against data the fixture builds in memory: reward rows, captions and
// mission names are encoded, loaded into the shared game data, and a hero role is set before a
// screen is opened for one mission id. The tests then step frames, tap or press a key, and read
// the widgets back by element. The data lives in process-wide managers, so the fixture shuts them
// down before filling them and again at the end, which keeps one test's tables out of the next.
class FinishScreenTest : public UITest {
protected:
    FinishScreenTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::loadGoodsArt(bundle_);
        std::vector<datafmt::DataTable> tables = GoodsTestData::tables();
        // A reference into the vector, so the edits below are part of the tables handed to load.
        datafmt::DataTable& missions = tables[20];
        missions.types = {0, 4, 1, 1, 4};
        const int experience[] = {0, 40, 70}, copper[] = {50, 0, 500};
        // The row's position, the id in the quest file and the constants up to kThreeGoods have to
        // agree, because a screen is opened by that one number. Cells 2 and 3 carry experience and
        // copper: row 1 gets 40 and 0, so its copper widgets are expected hidden.
        for (int id = 0; id <= kThreeGoods; ++id) {
            datafmt::DataRow row;
            row.cells = {datafmt::DataCell::string("m"), datafmt::DataCell::integer(0),
                         datafmt::DataCell::integer(experience[id]), datafmt::DataCell::integer(copper[id]),
                         datafmt::DataCell::integer(0)};
            if (id == kOneGood) row.list = {{1, GoodsTestData::kPotion, 1, 0}};
            // Four entries but three boxes, as the staff is dropped for role 0. The sword's count
            // of 0 gives a box without a count label.
            if (id == kThreeGoods)
                row.list = {{2, GoodsTestData::kSword, 0, 0},
                            {2, GoodsTestData::kStaff, 1, 0},
                            {1, GoodsTestData::kPotion, 5, 0},
                            {1, GoodsTestData::kCopper, 99, 0}};
            missions.rows.push_back(row);
        }
        GoodsTestData::load(tables);
        std::map<int, std::string> strings = GoodsTestData::strings();
        strings[GUIfinishLayer::kExpCaptionText] = "EXP";
        strings[GUIfinishLayer::kCopperCaptionText] = "Copper";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        datafmt::QuestVarFile quests;
        quests.kinds = {0};
        for (int id = 0; id <= kThreeGoods; ++id) {
            datafmt::MissionRecord mission;
            mission.id = static_cast<int8_t>(id);
            mission.name = "Mission " + std::to_string(id);
            quests.missions.push_back(mission);
        }
        std::string bytes, error;
        // A fatal gtest assertion cannot be used in a constructor, so a failed write or load is
        // recorded here and the body goes on.
        EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
        EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        GameManager::instance().setHeroInfo(GameManager::kRole, 0);
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
    }
    // The widgets leave the scene before the UI resources are released, and the managers go last.
    // bundle_ is a member, so it is destroyed only after this body has run.
    ~FinishScreenTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // Puts the screen on the layer stack and steps one frame, which counts towards any timing a
    // test checks. The pointer does not own the screen: a test that closes it and still reads it
    // must hold a RefPtr.
    GUIfinishLayer* open(int mission) {
        GUIfinishLayer* screen = GUIfinishLayer::create(mission);
        EXPECT_NE(screen, nullptr);
        stack_->addUILayer(screen);
        frames(1);
        return screen;
    }
    // False for a widget that was not created as well as for a hidden one, so the row checks
    // accept either.
    static bool shown(GUIfinishLayer* screen, int element) {
        engine::Node* node = screen->getWidget(element);
        return node && node->isVisible();
    }
    // Takes the node's position as its lower left corner and adds half its size in the parent's
    // space, then converts to world space. At (10, 20) with size 96 by 96 that is (58, 68) before
    // the conversion. The node needs a parent.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    // Keeps the container's child order, which the tests read as the order along the strip, and
    // skips children of other types. The screen must have a reward strip; one for an unknown
    // mission has none.
    static std::vector<FinishBox*> boxes(GUIfinishLayer* screen) {
        std::vector<FinishBox*> out;
        for (engine::Node* child : screen->getRewardScroll()->getInnerContainer()->getChildren())
            if (auto* box = dynamic_cast<FinishBox*>(child)) out.push_back(box);
        return out;
    }

    testsupport::BundleDir bundle_;
};

// Rows without a reward are hidden; the strip holds the goods the hero's
// role may have, one step apart.
TEST_F(FinishScreenTest, RowsAndStripFollowTheMissionRewards) {
    // The form places the cells in screen space. Subtracting the strip's element 12 gives the
    // first box's place inside the strip, and elements 9 and 10 give the distance between
    // neighbours.
    const Vec2 origin = getUIElementPosition(FormID(41), 9) - getUIElementPosition(FormID(41), 12);
    const Vec2 step = getUIElementPosition(FormID(41), 10) - getUIElementPosition(FormID(41), 9);
    const engine::Size view = getUIElementSize(FormID(41), 12);
    struct Case {
        int mission;
        bool experience, copper;
        std::vector<int> counts;  // the boxes' count labels, 0 for none
    };
    const std::vector<Case> cases = {
        {kCopperOnly, false, true, {}},
        {kOneGood, true, false, {0}},
        // The copper keeps the amount of its own row, not the list's 99.
        {kThreeGoods, true, true, {0, 5, 100}},
    };
    // Each case opens its own screen and removes it at the end, so the widgets read belong to one
    // mission.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        GUIfinishLayer* screen = open(c.mission);
        auto* name = dynamic_cast<StringUIButton*>(screen->getWidget(GUIfinishLayer::kName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getLabelNode()->getString(), "Mission " + std::to_string(c.mission));
        for (int e : {GUIfinishLayer::kExpCaption, GUIfinishLayer::kExpValue, GUIfinishLayer::kExpIcon})
            EXPECT_EQ(shown(screen, e), c.experience) << e;
        for (int e : {GUIfinishLayer::kCopperCaption, GUIfinishLayer::kCopperValue, GUIfinishLayer::kCopperIcon})
            EXPECT_EQ(shown(screen, e), c.copper) << e;
        pel::UIScrollView* strip = screen->getRewardScroll();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
        EXPECT_EQ(strip->getPosition(), getUIElementPosition(FormID(41), 12));
        const std::vector<FinishBox*> made = boxes(screen);
        ASSERT_EQ(made.size(), c.counts.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->getPosition(), origin + step * static_cast<float>(i));
            StringUIButton* count = made[i]->getCountLabel();
            EXPECT_EQ(count != nullptr, c.counts[i] != 0);
            if (count) EXPECT_EQ(count->getLabelNode()->getString(), std::to_string(c.counts[i]));
        }
        // Three goods with origin.x 10 and step.x 100 would need 96 + 10 + 2 * 100 = 306. The
        // empty case has its own branch because size() - 1 is unsigned and would wrap to a huge
        // value for no goods.
        const float width = c.counts.empty()
                                 ? view.width
                                 : 96 + origin.x + static_cast<float>(c.counts.size() - 1) * step.x;
        // The inner container is at least as large as the view, so a short strip has nothing to
        // scroll.
        EXPECT_EQ(strip->getInnerContainerSize(), engine::Size(std::max(width, view.width), view.height));
        stack_->removeUILayer(screen);
        frames(1);
    }
}

// Counts frames from entering: open() steps one and the next two make three, still without
// flourish or sound. Two more make five, and both are there. The sounds are cleared first so that
// only those of this screen are compared.
TEST_F(FinishScreenTest, TheFlourishAndItsSoundComeATenthOfASecondAfterEntering) {
    sounds_.clear();
    GUIfinishLayer* screen = open(kThreeGoods);
    frames(2);
    EXPECT_EQ(screen->getWidget(GUIfinishLayer::kFlourish), nullptr);
    EXPECT_TRUE(sounds_.empty());
    frames(2);
    auto* flourish = dynamic_cast<AniUIButton*>(screen->getWidget(GUIfinishLayer::kFlourish));
    ASSERT_NE(flourish, nullptr);
    EXPECT_EQ(flourish->getParent(), screen);
    EXPECT_EQ(sounds_, std::vector<int>{SoundManager::kStrike});
    frames(20);
    EXPECT_EQ(sounds_.size(), 1u) << "once";
}

// Ids below and above the three missions still give a screen, only without children, so the back
// key must work with no widget to rely on. The reference keeps the screen alive for the getParent
// check after it has left the stack.
TEST_F(FinishScreenTest, AnUnknownMissionShowsNothingAndTheBackKeyCloses) {
    for (int mission : {-1, 42}) {
        GUIfinishLayer* screen = open(mission);
        engine::RefPtr<GUIfinishLayer> held(screen);
        EXPECT_EQ(screen->getChildrenCount(), 0u);
        EXPECT_EQ(screen->getRewardScroll(), nullptr);
        key(SDLK_ESCAPE);
        frames(1);
        EXPECT_EQ(screen->getParent(), nullptr);
    }
}

// Box 1 is the potions and box 0 the sword. The popup is asked for again straight after close(),
// so the screen has to forget it at once and not a frame later.
TEST_F(FinishScreenTest, TheCloseButtonPopsAndABoxOpensTheModalPopup) {
    GUIfinishLayer* screen = open(kThreeGoods);
    engine::RefPtr<GUIfinishLayer> held(screen);
    std::vector<FinishBox*> made = boxes(screen);
    ASSERT_EQ(made.size(), 3u);
    tap(middleOf(made[1]->getBackground()));
    GUIgoodWikiLayer* popup = screen->getGoodsWiki();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPosition(), getUIElementPosition(FormID(47), 8));
    EXPECT_TRUE(popup->getOperationButtons().empty()) << "shown only";
    // Modal: a tap on another box under it reaches nothing, the popup stays.
    tap(middleOf(made[0]->getBackground()));
    EXPECT_EQ(screen->getGoodsWiki(), popup);
    popup->close();
    EXPECT_EQ(screen->getGoodsWiki(), nullptr);
    tap(middleOf(made[0]->getBackground()));
    ASSERT_NE(screen->getGoodsWiki(), nullptr);
    EXPECT_NE(screen->getGoodsWiki(), popup) << "a new popup once the last closed";
    // The popup is modal, so it has to be closed before a tap can reach the close button.
    screen->getGoodsWiki()->close();
    tap(middleOf(screen->getWidget(GUIfinishLayer::kClose)));
    EXPECT_EQ(screen->getParent(), nullptr);
}

}  // namespace
}  // namespace tw::uitest
