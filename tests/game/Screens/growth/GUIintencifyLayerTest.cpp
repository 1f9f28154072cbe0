// The strengthen screen on the demo forms over the goods test data: the
// list and its tabs, the slots and labels of the preview, the star row, the
// step's states (effect, star, ready) with the effects' cycles ended by
// hand, and that closing in either way clears the choice.
#include "game/Screens/growth/GUIintencifyLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/growth/GUIRefineLayer.h"
#include "game/Screens/growth/GUIinlayLayer.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Screens/growth/GrowthTestKit.h"

namespace tw::uitest {
namespace {

using StrengthenUI = GUIintencifyLayer;

class StrengthenScreenTest : public GrowthScreenTest {
protected:
    StrengthenUI* openScreen() { return open(StrengthenUI::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    // Chooses the piece as the popup's choose button does.
    static void choose(StrengthenUI* screen, const Good& piece) {
        goods().setStrengthenEquip(piece);
        screen->getGUIFunction(BaseGood::eChooseStrengthen)();
    }
    static void chooseTalisman(StrengthenUI* screen, const Good& talisman) {
        goods().setStrengthenUseGood(talisman);
        screen->getGUIFunction(BaseGood::eChooseMaterial)();
    }
    void press(StrengthenUI* screen) {
        tap(middleOf(screen->getStrengthenButton()));
        frames(1);
    }
    // The effect shown now: 0 talisman, 1 material 3, 2 material 2, 3
    // material 1; -1 for none.
    static int shownEffect(StrengthenUI* screen) {
        int shownAt = -1;
        for (int k = 0; k < 4; ++k)
            if (shown(screen->getEffect(k))) {
                EXPECT_EQ(shownAt, -1) << "two effects at once";
                shownAt = k;
            }
        return shownAt;
    }
    // Lets the star land (its scale sequence takes 0.35 s).
    void landStar() { frames(16); }
};

// Level 0 is step row 0 (stones), 1 is row 2 (all three, thresholds 0:
// always grade 3), 2 is row 1 (no material).
TEST_F(StrengthenScreenTest, AStepRunsEffectThenStarThenIsReadyAgain) {
    give(G::kStone, 5);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
    StrengthenUI* screen = openScreen();
    EXPECT_EQ(screen->getTag(), kTagStrengthen);
    choose(screen, blade);
    ASSERT_TRUE(screen->isStrengthenReady());

    press(screen);
    EXPECT_FALSE(screen->isStrengthenReady());
    EXPECT_EQ(shownEffect(screen), 3) << "material 1's effect";
    EXPECT_FALSE(shown(screen->getFlyingStar()));
    EXPECT_EQ(copper(), 790);
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 5008), 1);
    const int result = screen->getLastResult();
    ASSERT_GE(result, GameInfo::kStrengthenedGrade0);

    endCycle(screen->getEffect(3));
    frames(1);
    EXPECT_EQ(shownEffect(screen), -1);
    ASSERT_TRUE(shown(screen->getFlyingStar()));
    EXPECT_EQ(screen->getFlyingStar()->getPosition(), screen->getStars()[0]->getPosition()) << "level 1's star";
    EXPECT_FALSE(screen->isStrengthenReady());

    landStar();
    EXPECT_TRUE(screen->isStrengthenReady());
    EXPECT_FALSE(shown(screen->getFlyingStar()));
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 5009), 1) << "the star lands";
    const int gradeStars[4] = {12, 7, 8, 9};
    EXPECT_EQ(screen->getStars()[0]->curAction(), gradeStars[result - GameInfo::kStrengthenedGrade0]);
    EXPECT_EQ(screen->getStars()[1]->curAction(), StrengthenUI::kEmptyStar);
}

TEST_F(StrengthenScreenTest, AStepWithNothingToPlayLandsItsStarAtOnce) {
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, {2, 1});  // level 2: no material
    StrengthenUI* screen = openScreen();
    choose(screen, blade);
    press(screen);
    EXPECT_EQ(shownEffect(screen), -1);
    ASSERT_TRUE(shown(screen->getFlyingStar())) << "straight to the star";
    EXPECT_EQ(screen->getFlyingStar()->getPosition(), screen->getStars()[2]->getPosition());
    landStar();
    EXPECT_TRUE(screen->isStrengthenReady());
    EXPECT_EQ(copper(), 900);
}

TEST_F(StrengthenScreenTest, CancellingThePieceDuringTheEffectMakesTheScreenReady) {
    give(G::kStone, 5);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
    StrengthenUI* screen = openScreen();
    choose(screen, blade);
    press(screen);
    ASSERT_EQ(shownEffect(screen), 3);
    goods().setStrengthenEquip(nullptr);
    screen->getGUIFunction(BaseGood::eCancelStrengthen)();
    endCycle(screen->getEffect(3));
    frames(1);
    EXPECT_TRUE(screen->isStrengthenReady());
    EXPECT_FALSE(shown(screen->getFlyingStar()));
    for (AniPlayer* star : screen->getStars()) EXPECT_FALSE(shown(star));
    EXPECT_EQ(blade->getProperty(BaseGood::kStrengthenLevel), 1) << "the step made stays made";
}

TEST_F(StrengthenScreenTest, PressingDuringTheEffectOrTheStarSpendsNothing) {
    give(G::kStone, 9);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
    StrengthenUI* screen = openScreen();
    choose(screen, blade);
    press(screen);
    ASSERT_FALSE(screen->isStrengthenReady());
    press(screen);  // during the effect
    EXPECT_EQ(copper(), 790);
    EXPECT_EQ(itemCount(G::kStone), 7);
    endCycle(screen->getEffect(3));
    frames(1);
    press(screen);  // during the star
    EXPECT_EQ(copper(), 790);
    EXPECT_EQ(blade->getProperty(BaseGood::kStrengthenLevel), 1);
    landStar();
    press(screen);  // ready again: level 1's step (row 2) needs iron, not held
    EXPECT_EQ(messageCodes(), std::vector<int>{GameInfo::kMaterialShort});
    EXPECT_TRUE(screen->isStrengthenReady());
}

// The talisman's effect wins over the materials'; afterwards nothing stays
// chosen as talisman and the talisman list is rebuilt with its new count.
TEST_F(StrengthenScreenTest, ATalismanStepPlaysItsEffectAndLeavesTheSlotEmpty) {
    for (int id : {G::kStone, G::kIron, G::kCrystal}) give(id, 5);
    const Good talisman = give(G::kTalisman, 2);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, {3});  // level 1: all three materials
    StrengthenUI* screen = openScreen();
    choose(screen, blade);
    screen->openMaterialList();
    ASSERT_EQ(screen->getListPackageType(), GoodsManager::kItemBag);
    chooseTalisman(screen, talisman);
    EXPECT_EQ(screen->getTalismanSlot()->getGood(), talisman);
    press(screen);
    EXPECT_EQ(shownEffect(screen), 0);
    EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);
    EXPECT_EQ(screen->getTalismanSlot()->getGood(), nullptr);
    const std::vector<GoodBox*> cells = screen->getListCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->getCountLabel()->getLabelNode()->getLabel()->getString(), "1");
}

// A row of maximum m shows min(m, 15) stars centred on the row's middle
// (x 820 on the demo form); the grades beyond the fifteenth show nothing.
TEST_F(StrengthenScreenTest, TheStarRowShowsUpToFifteenStarsCentred) {
    std::vector<datafmt::DataTable> tables = growthTables();
    datafmt::DataTable& strengthen = tables[15];
    strengthen.types = test::GoodsTestData::types(21, 2);
    strengthen.rows[0].cells.assign(21, datafmt::DataCell::pair(16, 1));
    test::GoodsTestData::load(tables);
    StrengthenUI* screen = openScreen();
    const float spacing = screen->getStarSpacing();
    EXPECT_FLOAT_EQ(spacing, 43) << "the star's 40-point box and 3";
    struct Case {
        int maximum, level;
        int shown;
    };
    for (const Case c : {Case{1, 0, 1}, Case{7, 3, 7}, Case{15, 15, 15}, Case{20, 17, 15}}) {
        SCOPED_TRACE(c.maximum);
        std::vector<int> grades(size_t(c.level));
        for (size_t k = 0; k < grades.size(); ++k) grades[k] = int(k % 4);
        auto blade = piece(G::kFixedBlade, {{BaseGood::kMaxStrengthenLevel, c.maximum}}, grades);
        choose(screen, blade);
        const std::vector<AniPlayer*>& stars = screen->getStars();
        ASSERT_EQ(stars.size(), 15u);
        int visible = 0;
        for (AniPlayer* star : stars) visible += shown(star) ? 1 : 0;
        EXPECT_EQ(visible, c.shown);
        for (int i = 0; i < c.shown; ++i) ASSERT_TRUE(shown(stars[size_t(i)])) << i;
        const float middle = (stars[0]->getPositionX() + stars[size_t(c.shown - 1)]->getPositionX()) / 2;
        EXPECT_NEAR(middle, 820, 0.01f);
        if (c.shown > 1) EXPECT_NEAR(stars[1]->getPositionX() - stars[0]->getPositionX(), spacing, 0.01f);
        const int gradeStars[4] = {12, 7, 8, 9};
        for (int i = 0; i < c.shown; ++i)
            EXPECT_EQ(stars[size_t(i)]->curAction(), i < c.level ? gradeStars[i % 4] : StrengthenUI::kEmptyStar) << i;
        if (c.level > 15) {
            // The star of a level past the row lands on the last one.
            screen->starAction(GameInfo::kStrengthenedGrade0);
            EXPECT_EQ(screen->getFlyingStar()->getPosition(), stars[14]->getPosition());
            landStar();
            EXPECT_TRUE(screen->isStrengthenReady());
        }
        goods().removeGood(blade);
    }
}

// What the next step needs and what is held, pair by pair: red below the
// need, green from it on, hidden where nothing is needed.
TEST_F(StrengthenScreenTest, TheCountLabelsShowNeedsAndHoldings) {
    give(G::kStone, 4);
    give(G::kCrystal, 3);
    StrengthenUI* screen = openScreen();
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(shown(screen->getHeldLabel(k)));
        EXPECT_FALSE(shown(screen->getNeedLabel(k)));
    }
    EXPECT_FALSE(shown(screen->getNameLabel()));

    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, {3});  // row 2: 1, 2, 3
    choose(screen, blade);
    struct Pair {
        const char* held;
        const char* need;
        int colour;
    };
    const Pair pairs[3] = {{"4", "/1", 0x0ed600}, {"0", "/2", 0xff0000}, {"3", "/3", 0x0ed600}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(shown(screen->getHeldLabel(k)));
        EXPECT_EQ(textOf(screen->getHeldLabel(k)), pairs[k].held);
        EXPECT_EQ(textOf(screen->getNeedLabel(k)), pairs[k].need);
        EXPECT_EQ(colourOf(screen->getHeldLabel(k)), pairs[k].colour);
        EXPECT_EQ(colourOf(screen->getNeedLabel(k)), pairs[k].colour);
        ASSERT_NE(screen->getMaterialSlot(k)->getGood(), nullptr);
        EXPECT_EQ(screen->getMaterialSlot(k)->getGood()->getProperty(BaseGood::kId), 3 + k);
    }
    EXPECT_EQ(textOf(screen->getCostLabel()), "440");
    EXPECT_TRUE(shown(screen->getNameLabel()));
    EXPECT_EQ(textOf(screen->getNameLabel()), "fixed blade +1");
    EXPECT_EQ(colourOf(screen->getNameLabel()), 0xf4a701) << "quality 3";
    ASSERT_NE(screen->getStrengthenWiki(), nullptr);
    // The copper label shows the hero's.
    EXPECT_EQ(textOf(screen->getCopperLabel()), "1000");

    // A step needing nothing: empty slots with their hints, no pairs.
    choose(screen, piece(G::kFixedHelm, {{BaseGood::kWearLevel, 1}}, {0, 0}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(shown(screen->getHeldLabel(k)));
        EXPECT_FALSE(shown(screen->getNeedLabel(k)));
        EXPECT_EQ(screen->getMaterialSlot(k)->getGood(), nullptr);
        EXPECT_TRUE(shown(screen->getMaterialSlot(k)->getHintLabel()));
    }
    EXPECT_EQ(textOf(screen->getCostLabel()), "100");
}

// An empty slot opens the talisman list only while a piece is chosen and
// the talisman tab is not shown yet.
TEST_F(StrengthenScreenTest, AnEmptySlotOpensTheTalismanListWhileAPieceIsChosen) {
    give(G::kPotion, 2);
    give(G::kTalisman, 3);
    give(G::kStone, 1);
    give(G::kTalisman, 99);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
    StrengthenUI* screen = openScreen();
    ASSERT_EQ(screen->getListCells().size(), 20u) << "every cell of the equipment bag";
    tap(middleOf(screen->getTalismanSlot()));
    frames(1);
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kEquipmentBag) << "no piece chosen";

    choose(screen, blade);
    tap(middleOf(screen->getMaterialSlot(2)));  // row 0 needs no crystal: empty
    frames(1);
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kItemBag);
    EXPECT_EQ(screen->getTab()->getCurrentFrame(), 1);
    const std::vector<GoodBox*> cells = screen->getListCells();
    ASSERT_EQ(cells.size(), 2u) << "the two talisman stacks, packed";
    EXPECT_EQ(cells[0]->getPosition(), engine::Vec2(20, 10 + 4 * 106));
    EXPECT_EQ(cells[1]->getPosition(), engine::Vec2(126, 10 + 4 * 106));

    // Already on the talisman tab: the list stays as it is.
    tap(middleOf(screen->getTalismanSlot()));
    frames(1);
    EXPECT_EQ(screen->getListCells(), cells);

    // The tab's first segment brings the equipment back; the same again
    // rebuilds nothing.
    const engine::Vec2 top = middleOf(screen->getTab()) + engine::Vec2(0, 55);
    tap(top);
    frames(1);
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kEquipmentBag);
    const std::vector<GoodBox*> equipment = screen->getListCells();
    EXPECT_EQ(equipment.size(), 20u);
    tap(top);
    frames(1);
    EXPECT_EQ(screen->getListCells(), equipment);
}

// Through the popup: a list cell offers choose, the filled slot cancel,
// which empties the slots, labels and stars.
TEST_F(StrengthenScreenTest, ThePopupChoosesAndCancelsThePiece) {
    give(G::kStone, 3);
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, {2, 1});
    StrengthenUI* screen = openScreen();
    std::vector<GoodBox*> cells = screen->getListCells();
    ASSERT_FALSE(cells.empty());
    tap(middleOf(cells[0]));
    frames(1);
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    ASSERT_EQ(screen->getWikiLayer()->getOperationButtons().size(), 1u);
    tap(middleOf(screen->getWikiLayer()->getOperationButtons()[0]));
    frames(2);
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(goods().getStrengthenEquip(), blade);
    EXPECT_EQ(screen->getEquipSlot()->getGood(), blade);
    EXPECT_TRUE(shown(screen->getStars()[0]));

    tap(middleOf(screen->getEquipSlot()));
    frames(1);
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    tap(middleOf(screen->getWikiLayer()->getOperationButtons()[0]));
    frames(2);
    EXPECT_EQ(goods().getStrengthenEquip(), nullptr);
    EXPECT_EQ(screen->getEquipSlot()->getGood(), nullptr);
    EXPECT_TRUE(shown(screen->getEquipSlot()->getHintLabel()));
    EXPECT_FALSE(shown(screen->getNameLabel()));
    EXPECT_FALSE(shown(screen->getCostLabel())) << "an empty cost";
    for (AniPlayer* star : screen->getStars()) EXPECT_FALSE(shown(star));
}

// The close button and the back key both clear the piece and the talisman:
// a screen opened again starts empty.
TEST_F(StrengthenScreenTest, ClosingEitherWayClearsTheChoice) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
        const Good talisman = give(G::kTalisman, 1);
        StrengthenUI* screen = openScreen();
        choose(screen, blade);
        chooseTalisman(screen, talisman);
        if (backKey)
            key(SDLK_ESCAPE);
        else
            tap(middleOf(screen->getCloseButton()));
        frames(1);
        EXPECT_FALSE(onStage(screen));
        EXPECT_EQ(goods().getStrengthenEquip(), nullptr);
        EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);
        StrengthenUI* again = openScreen();
        EXPECT_EQ(again->getEquipSlot()->getGood(), nullptr);
        EXPECT_EQ(again->getTalismanSlot()->getGood(), nullptr);
        again->close();
        frames(1);
    }
}

// The hub's strengthen, inlay and refine buttons open these screens
// through the screen table.
TEST_F(StrengthenScreenTest, TheScreenTableMakesTheThreeGrowthScreens) {
    FakeScreens fakes;  // puts an empty table back at the end
    registerScreens();
    engine::RefPtr<TWUILayer> strengthen(screen::strengthen());
    engine::RefPtr<TWUILayer> inlay(screen::inlay());
    engine::RefPtr<TWUILayer> refine(screen::refine());
    EXPECT_NE(dynamic_cast<GUIintencifyLayer*>(strengthen.get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIinlayLayer*>(inlay.get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIRefineLayer*>(refine.get()), nullptr);
    for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu,
                      GameStateManager::kHeroSelect, GameStateManager::kLogin, GameStateManager::kSaveSlots})
        GameStateManager::setCreator(state, nullptr);
}

// The demo's hint "请放入物品" in the game's CJK font, 20 points with its
// outline: each empty slot shows it in two lines of three and two glyphs,
// the strengthen slots and the refine slot alike (a 60-point width broke it
// after every second glyph).
TEST_F(StrengthenScreenTest, TheSlotHintReadsInTwoLinesOfThreeAndTwoGlyphs) {
    bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    std::map<int, std::string> strings = test::GoodsTestData::strings();
    strings[113] = "请放入物品";
    GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
    auto lines = [](StringUIButton* hint) {
        engine::Label* label = hint ? hint->getLabelNode()->getLabel() : nullptr;
        if (!label) return std::string("no label");
        // The glyphs each line starts with, read from their places.
        std::vector<float> ys;
        label->getStringNumLines();  // lays the letters out
        for (int i = 0; i < label->getStringLength(); ++i)
            if (label->getLetterInfo(i).def.validDefinition) ys.push_back(label->getLetterInfo(i).position.y);
        std::string shape;
        int run = 0;
        for (size_t i = 0; i < ys.size(); ++i) {
            ++run;
            if (i + 1 == ys.size() || std::abs(ys[i + 1] - ys[i]) > 10) {
                shape += (shape.empty() ? "" : "+") + std::to_string(run);
                run = 0;
            }
        }
        return std::to_string(label->getStringNumLines()) + " lines: " + shape;
    };
    StrengthenUI* screen = openScreen();
    frames(1);
    EXPECT_EQ(lines(screen->getEquipSlot()->getHintLabel()), "2 lines: 3+2");
    EXPECT_EQ(lines(screen->getMaterialSlot(0)->getHintLabel()), "2 lines: 3+2");
    stackLayer_->removeUILayer(screen);
    frames(1);
    GUIRefineLayer* refine = open(GUIRefineLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    frames(1);
    EXPECT_EQ(lines(refine->getSlotHint()), "2 lines: 3+2");
}

}  // namespace
}  // namespace tw::uitest
