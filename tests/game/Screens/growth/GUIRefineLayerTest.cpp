// The refine screen on the demo forms over the goods test data: the rows of
// a chosen piece, its first attribute picked, the material counts, the
// two-effect chain with the rows inert meanwhile, and closing in either
// way clearing the choice.
#include "game/Screens/growth/GUIRefineLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Component/UI/UIConstants.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/growth/GrowthTestKit.h"

namespace tw::uitest {
namespace {

using RefineUI = GUIRefineLayer;

class RefineScreenTest : public GrowthScreenTest {
protected:
    RefineScreenTest() {
        // The fixed blade may draw rare attributes 1 to 6 (0 and 7 weigh
        // nothing); a refine takes two stones.
        std::vector<datafmt::DataTable> tables = growthTables();
        tables[2].rows[G::kFixedBlade].list = {{5, 1, 0, 0}, {5, 2, 0, 0}, {5, 3, 0, 0},
                                               {5, 4, 0, 0}, {5, 5, 0, 0}, {5, 6, 0, 0}};
        tables[2].rows[G::kFixedBlade].cells[37] = datafmt::DataCell::integer(2);
        // The data writes names as rich-text items; a row's label shows
        // the bare name (intended: a plain label would print the markup).
        tables[5].rows[3].cells[1] = datafmt::DataCell::string("[text<font-color:#ff8000> rare 3]");
        test::GoodsTestData::load(tables);
    }
    RefineUI* openScreen() { return open(RefineUI::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    static void choose(RefineUI* screen, const Good& piece) {
        goods().setRefineEquip(piece);
        screen->getGUIFunction(BaseGood::eChooseRefine)();
    }
    void press(RefineUI* screen) {
        tap(middleOf(screen->getRefineButton()));
        frames(1);
    }
    static std::vector<std::string> rowTexts(RefineUI* screen) {
        std::vector<std::string> out;
        for (StringUIButton* text : screen->getAttributeTexts())
            if (shown(text)) out.push_back(textOf(text));
        return out;
    }
    static int visibleRows(RefineUI* screen) {
        int n = 0;
        for (AniUIButton* row : screen->getAttributeRows()) n += shown(row) ? 1 : 0;
        return n;
    }
};

TEST_F(RefineScreenTest, AChosenPieceShowsItsAttributesWithTheFirstPicked) {
    give(G::kRefineStone, 1);
    RefineUI* screen = openScreen();
    EXPECT_EQ(screen->getTag(), kTagRefine);
    EXPECT_TRUE(shown(screen->getSlotHint()));
    EXPECT_EQ(visibleRows(screen), 0);

    auto blade = piece(G::kFixedBlade, {}, {}, {1, 3, 5});
    goods().setWillInlayIndex(-1);
    choose(screen, blade);
    EXPECT_EQ(rowTexts(screen), (std::vector<std::string>{"rare 1", "rare 3", "rare 5"}));
    EXPECT_EQ(visibleRows(screen), 3);
    EXPECT_EQ(goods().getWillInlayIndex(), 0);
    ASSERT_TRUE(shown(screen->getRowMarker()));
    EXPECT_EQ(screen->getRowMarker()->getPosition(),
              screen->getAttributeRows()[0]->getPosition() - screen->getMarkerOffset());
    EXPECT_TRUE(shown(screen->getPriceLabel()));
    EXPECT_EQ(textOf(screen->getPriceLabel()), "100");
    EXPECT_EQ(textOf(screen->getHeldLabel()), "/1");
    EXPECT_EQ(textOf(screen->getNeedLabel()), "2");
    EXPECT_EQ(colourOf(screen->getNeedLabel()), 0xff0000) << "one held, two needed";
    ASSERT_NE(screen->getMaterialSlot()->getGood(), nullptr);
    EXPECT_EQ(screen->getMaterialSlot()->getGood()->getProperty(BaseGood::kId), G::kRefineStone);
    EXPECT_FALSE(shown(screen->getSlotHint()));

    // A row click picks its attribute and its price.
    tap(middleOf(screen->getAttributeRows()[2]));
    frames(1);
    EXPECT_EQ(goods().getWillInlayIndex(), 2);
    EXPECT_EQ(screen->getChosenRow(), 2);
    EXPECT_EQ(textOf(screen->getPriceLabel()), "500");
    // Intended: an index past the four priced rows changes nothing, where
    // a fatal check would end the game over a price label.
    screen->refreshMoney(4);
    EXPECT_EQ(textOf(screen->getPriceLabel()), "500");
    EXPECT_EQ(screen->getRowMarker()->getPosition(),
              screen->getAttributeRows()[2]->getPosition() - screen->getMarkerOffset());

    // An attribute that costs nothing to refine shows no price.
    choose(screen, piece(G::kFixedBlade, {}, {}, {0, 2}));
    EXPECT_FALSE(shown(screen->getPriceLabel()));
}

// The first effect plays, the rows stay as they were and take no click;
// at its end the new attribute shows and the second plays; at the second's
// end the screen is ready.
TEST_F(RefineScreenTest, TheEffectChainShowsTheNewAttributeAfterTheFirstEffect) {
    give(G::kRefineStone, 9);
    auto blade = piece(G::kFixedBlade, {}, {}, {1, 3, 5});
    RefineUI* screen = openScreen();
    choose(screen, blade);
    press(screen);
    ASSERT_FALSE(screen->isRefineReady());
    EXPECT_TRUE(shown(screen->getFirstEffect()));
    EXPECT_FALSE(shown(screen->getSecondEffect()));
    EXPECT_EQ(copper(), 900);
    EXPECT_EQ(itemCount(G::kRefineStone), 7);
    EXPECT_NE(blade->getRareAttributes()[0], 1) << "refined at once";
    EXPECT_EQ(rowTexts(screen)[0], "rare 1") << "the text waits for the first effect";

    tap(middleOf(screen->getAttributeRows()[1]));
    frames(1);
    EXPECT_EQ(goods().getWillInlayIndex(), 0) << "rows are inert meanwhile";
    press(screen);
    EXPECT_EQ(copper(), 900) << "and so is the button";

    endCycle(screen->getFirstEffect());
    frames(1);
    EXPECT_FALSE(shown(screen->getFirstEffect()));
    EXPECT_TRUE(shown(screen->getSecondEffect()));
    EXPECT_EQ(rowTexts(screen)[0], "rare " + std::to_string(blade->getRareAttributes()[0]));
    EXPECT_FALSE(screen->isRefineReady());

    endCycle(screen->getSecondEffect());
    frames(1);
    EXPECT_FALSE(shown(screen->getSecondEffect()));
    EXPECT_TRUE(screen->isRefineReady());
    tap(middleOf(screen->getAttributeRows()[1]));
    frames(1);
    EXPECT_EQ(goods().getWillInlayIndex(), 1);
}

TEST_F(RefineScreenTest, CancellingDuringTheChainHidesTheRows) {
    give(G::kRefineStone, 9);
    RefineUI* screen = openScreen();
    choose(screen, piece(G::kFixedBlade, {}, {}, {1, 3}));
    press(screen);
    goods().setRefineEquip(nullptr);
    screen->getGUIFunction(BaseGood::eCancelRefine)();
    EXPECT_EQ(visibleRows(screen), 0);
    EXPECT_FALSE(shown(screen->getRowMarker()));
    EXPECT_FALSE(shown(screen->getPriceLabel()));
    endCycle(screen->getFirstEffect());
    frames(1);
    EXPECT_EQ(visibleRows(screen), 0);
    EXPECT_FALSE(shown(screen->getHeldLabel()));
    endCycle(screen->getSecondEffect());
    frames(1);
    EXPECT_TRUE(screen->isRefineReady());
}

// A refine refused (too little material) starts nothing.
TEST_F(RefineScreenTest, ARefusedRefineStartsNoEffect) {
    give(G::kRefineStone, 1);
    RefineUI* screen = openScreen();
    choose(screen, piece(G::kFixedBlade, {}, {}, {1, 3}));
    press(screen);
    EXPECT_EQ(messageCodes(), std::vector<int>{21});
    EXPECT_TRUE(screen->isRefineReady());
    EXPECT_FALSE(shown(screen->getFirstEffect()));
}

// The materials tab lists the refine materials only, packed; a refine
// while it is shown rebuilds it with the new count.
TEST_F(RefineScreenTest, TheMaterialTabListsRefineMaterials) {
    give(G::kPotion, 1);
    give(G::kRefineStone, 5);
    RefineUI* screen = openScreen();
    EXPECT_EQ(screen->getListCells().size(), 20u);
    tap(middleOf(screen->getTab()) - engine::Vec2(0, 55));
    frames(1);
    EXPECT_EQ(screen->getPackageType(), GoodsManager::kItemBag);
    std::vector<RefineCell*> cells = screen->getListCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(textOf(cells[0]->getCountLabel()), "5");
    choose(screen, piece(G::kFixedBlade, {}, {}, {2}));
    press(screen);
    cells = screen->getListCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(textOf(cells[0]->getCountLabel()), "3");
}

TEST_F(RefineScreenTest, ClosingEitherWayClearsTheChoice) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        RefineUI* screen = openScreen();
        choose(screen, piece(G::kFixedBlade, {}, {}, {1, 3}));
        ASSERT_EQ(goods().getWillInlayIndex(), 0);
        if (backKey)
            key(SDLK_ESCAPE);
        else
            tap(middleOf(screen->getCloseButton()));
        frames(1);
        EXPECT_FALSE(onStage(screen));
        EXPECT_EQ(goods().getRefineEquip(), nullptr);
        EXPECT_EQ(goods().getWillInlayIndex(), -1);
        RefineUI* again = openScreen();
        EXPECT_EQ(again->getEquipSlot()->getGood(), nullptr);
        EXPECT_TRUE(shown(again->getSlotHint()));
        again->close();
        frames(1);
    }
}

}  // namespace
}  // namespace tw::uitest
