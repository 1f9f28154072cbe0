/*
 * Runs the goods manager against the fixture's game state: goods are made from the test tables,
 * added, moved, sold or selected, and the tests compare return codes, cell positions, hero values,
 * messages and sounds. A return of 0 means the call succeeded, while refusals come back as
 * GameInfo codes or 1. The goods manager and the game manager are shared singletons, so a purchase
 * or sale made through one shows up as copper, ingots or open cell counts in the other. The
 * fixture rebuilds that state before each test, but inside a test every step builds on the cells,
 * ingots and messages left by the steps before it.
 */
#include "game/Game/Goods/GoodsManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"

namespace {

using tw::BaseGood;
using tw::GameInfo;
using tw::GameManager;
using tw::GoodsManager;
using tw::test::GoodsTestData;
using GoodsManagerTest = tw::test::GoodsGameTest;

// Copper, ingots and experience pass through the normal add call but end up as hero values instead
// of taking a cell.
TEST_F(GoodsManagerTest, CurrencyGoodsBecomeHeroValues) {
    struct Case {
        int id;
        int count;
        GameManager::HeroInfo key;
        int before;
    };
    // The last number is the value before the add, so the copper row expects 1000 + 300 = 1300 and
    // the ingot row 100 + 7 = 107.
    const Case cases[] = {{GoodsTestData::kCopper, 300, GameManager::kCopper, 1000},
                          {GoodsTestData::kIngot, 7, GameManager::kIngots, 100},
                          {GoodsTestData::kExperience, 250, GameManager::kExperience, 0}};
    // The fixture sets copper and ingots but not experience, so its starting value is fixed here.
    game().setHeroInfo(GameManager::kExperience, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A request left over from setup or from the previous case would satisfy the check below
        // by itself.
        game().clearSaveRequest();
        EXPECT_EQ(goods().addGoodToPackage(make(BaseGood::eSundry, c.id, c.count), false), 0);
        EXPECT_EQ(game().getHeroInfo(c.key), c.before + c.count);
        EXPECT_TRUE(game().isSaveRequested());
        // The item bag must stay empty after each case, which shows that the amount was credited
        // and not stored as well.
        EXPECT_TRUE(goods().getGoodsCountInfoFromPackage(GoodsManager::kItemBag).empty()) << "stored";
    }
    // A null good is refused with 1, even when overflow into the unlimited storage is allowed.
    EXPECT_EQ(goods().addGoodToPackage(nullptr, true), 1);
}

// The compose material adds its chime to the ordinary pick-up sound rather than replacing it, so
// one add raises both counts.
TEST_F(GoodsManagerTest, EveryGoodSoundsAndComposeMaterialsChime) {
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion), false);
    goods().addGoodToPackage(piece(GoodsTestData::kSword), false);
    EXPECT_EQ(sounds("takeitem.mp3"), 2u);
    EXPECT_EQ(sounds("jewel.mp3"), 0u);
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kComposeMaterial), false);
    EXPECT_EQ(sounds("takeitem.mp3"), 3u);
    EXPECT_EQ(sounds("jewel.mp3"), 1u);
}

// The second argument of addGoodToPackage decides what happens on a full bag: false refuses the
// good with a code, true moves it to the unlimited storage and reports success.
TEST_F(GoodsManagerTest, WhatDoesNotFitGoesToTheUnlimitedStorageOnlyWhenAllowed) {
    // Rings do not stack, so eight of them use up the eight open equipment cells.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(goods().addGoodToPackage(piece(GoodsTestData::kRing), false), 0);
    EXPECT_EQ(bag(GoodsManager::kEquipmentBag).getEmptyCellCount(), 0);

    auto sword = piece(GoodsTestData::kSword);
    // Storing the rings may have asked for a save, so the flag is cleared to show that a refused
    // add asks for none.
    game().clearSaveRequest();
    EXPECT_EQ(goods().addGoodToPackage(sword, false), GameInfo::kBagFull);
    EXPECT_TRUE(goods().getNoLimitedStorage().empty());
    EXPECT_FALSE(game().isSaveRequested());

    // The same sword is offered again, since the refusal left it free to be stored elsewhere.
    EXPECT_EQ(goods().addGoodToPackage(sword, true), 0);
    ASSERT_EQ(goods().getNoLimitedStorage().size(), 1u);
    EXPECT_EQ(goods().getNoLimitedStorage()[0], sword);
    // The good itself carries a flag for where it lies, which must agree with the list that holds
    // it.
    EXPECT_EQ(sword->getProperty(BaseGood::kInUnlimitedStorage), 1);
    EXPECT_TRUE(game().isSaveRequested());

    // A stack of 12 (limit 5) overflowing is split 5, 5, 2 there too.
    tw::GoodPackage& items = bag(GoodsManager::kItemBag);
    // With no open cell nothing can stay in the bag, so the whole stack of 12 has to overflow.
    items.setUnlockCellCount(0);
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 12), true);
    ASSERT_EQ(goods().getNoLimitedStorage().size(), 4u);
    // Entry 0 is the sword from above, so the potion stacks are entries 1 to 3.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(goods().getNoLimitedStorage()[i]->getProperty(BaseGood::kCount), i < 3 ? 5 : 2);
}

// A full bag can still take units as long as existing stacks have room for the whole amount.
TEST_F(GoodsManagerTest, StacksMakeRoomWhereNoCellIsFree) {
    tw::GoodPackage& items = bag(GoodsManager::kItemBag);
    items.setUnlockCellCount(1);
    ASSERT_EQ(goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 1), false), 0);
    EXPECT_EQ(items.getEmptyCellCount(), 0);
    // The stack holds 1 of at most 5, so there is room for 4 and an add of 5 is refused as a
    // whole. Had it merged the 4 that fit, the next add would find no room.
    EXPECT_EQ(goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 5), false), GameInfo::kBagFull);
    EXPECT_EQ(goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 4), false), 0);
    EXPECT_EQ(at(GoodsManager::kItemBag, 0, 0)->getProperty(BaseGood::kCount), 5);
}

// A price is a pair: the number of whole rows already open, then the ingots the next row costs.
// For the bag, 8 open cells in rows of 4 give 2 rows and a price of 50, and each further row adds
// 10.
TEST_F(GoodsManagerTest, RowPricesAndBuyingRows) {
    using Price = std::pair<int32_t, int32_t>;
    EXPECT_EQ(goods().getPackageUnlockRowPrice(GoodsManager::kEquipmentBag), Price(2, 50));

    EXPECT_EQ(goods().unlockPackageRow(GoodsManager::kEquipmentBag), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 50);
    EXPECT_EQ(goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag), 12);
    // The purchase also writes the new cell count into the hero values, so the two must be kept
    // equal when a row is bought.
    EXPECT_EQ(game().getHeroInfo(GameManager::kBagCells), 12);
    EXPECT_EQ(goods().getPackageUnlockRowPrice(GoodsManager::kEquipmentBag), Price(3, 60));

    // Too few ingots: message 22 with what is missing, nothing changes.
    game().setHeroInfo(GameManager::kIngots, 45);
    // The row costs 60 and the hero has 45, so the message carries the missing 15.
    EXPECT_EQ(goods().unlockPackageRow(GoodsManager::kEquipmentBag), GameInfo::kNotEnoughIngots);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{GameInfo::kNotEnoughIngots, 15}}));
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 45);
    EXPECT_EQ(goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag), 12);

    // Every row open: the price is still computed (5 rows is not 20 cells)
    // but there is nothing to buy and nothing is taken.
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 20);
    // With plenty of ingots, the refusal below can come from the full grid alone and not from the
    // price.
    game().setHeroInfo(GameManager::kIngots, 1000);
    EXPECT_EQ(goods().getPackageUnlockRowPrice(GoodsManager::kEquipmentBag), Price(5, 80));
    EXPECT_EQ(goods().unlockPackageRow(GoodsManager::kEquipmentBag), GameInfo::kNothingDone);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 1000);

    // The limited storage buys its rows by its own table row (4 free cells,
    // 30 and 20 a row) without touching the bags' values.
    EXPECT_EQ(goods().getLimitedPackageUnlockRowPrice(), Price(1, 30));
    // This costs 30 of the 1000 ingots, and the refused purchase further down takes nothing, which
    // leaves the 970 checked at the end.
    EXPECT_EQ(goods().unlockLimitedPackageRow(), 0);
    EXPECT_EQ(goods().getLimitedStorage()->getUnlockCellCount(), 8);
    EXPECT_EQ(goods().getLimitedPackageUnlockRowPrice(), Price(2, 50));
    // Still 12 from the bag row bought earlier: setting the bag's open cells to 20 directly did
    // not write this value, and neither did the storage purchase.
    EXPECT_EQ(game().getHeroInfo(GameManager::kBagCells), 12);
    goods().getLimitedStorage()->setUnlockCellCount(20);
    EXPECT_EQ(goods().unlockLimitedPackageRow(), GameInfo::kNothingDone);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 970);
}

// Open cells that are not whole rows: a grid short of full by a row, part
// of one or a single cell still sells its last row, which opens the rest;
// only a full grid refuses. Bag and limited storage alike (5 x 4, 20 cells,
// four whole rows open: the bag's row costs 50 + 10 x 2, the storage's
// 30 + 20 x 3).
TEST_F(GoodsManagerTest, TheLastRowSellsWhateverPartOfItIsOpen) {
    struct Case {
        int open;
        int result;
        int bagIngotsLeft, storageIngotsLeft;
    } cases[] = {
        {16, 0, 30, 10}, {17, 0, 30, 10}, {19, 0, 30, 10}, {20, GameInfo::kNothingDone, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << " cells open");
        game().setHeroInfo(GameManager::kIngots, 100);
        // Zero is a marker: a sale must overwrite it with 20, and a refusal must leave it alone.
        game().setHeroInfo(GameManager::kBagCells, 0);
        goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, c.open);
        EXPECT_EQ(goods().unlockPackageRow(GoodsManager::kEquipmentBag), c.result);
        EXPECT_EQ(goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag), 20);
        EXPECT_EQ(bag(GoodsManager::kEquipmentBag).getEmptyCellCount(), 20);
        EXPECT_EQ(game().getHeroInfo(GameManager::kBagCells), c.result == 0 ? 20 : 0);
        EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), c.bagIngotsLeft);

        // The bag's row has used up 70 ingots, too many to pay the storage's 90 from the rest, so
        // the purse is refilled.
        game().setHeroInfo(GameManager::kIngots, 100);
        goods().getLimitedStorage()->setUnlockCellCount(c.open);
        EXPECT_EQ(goods().unlockLimitedPackageRow(), c.result);
        EXPECT_EQ(goods().getLimitedStorage()->getUnlockCellCount(), 20);
        EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), c.storageIngotsLeft);
    }
}

// Selling all skips worn pieces and those of higher quality. It tells apart a package type it does
// not sell from, which gives 0, and an equipment bag with nothing to sell, which gives
// kNothingSold.
TEST_F(GoodsManagerTest, SellingAllTakesLowQualityEquipmentThatIsNotWorn) {
    EXPECT_EQ(goods().sellAllGoodByPackageType(GoodsManager::kItemBag), 0) << "only the equipment bag sells";
    EXPECT_EQ(goods().sellAllGoodByPackageType(GoodsManager::kEquipmentBag), GameInfo::kNothingSold);

    auto worn = piece(GoodsTestData::kSword);
    auto better = piece(GoodsTestData::kRing);  // quality 2
    goods().addGoodToPackage(worn, false);
    goods().addGoodToPackage(better, false);
    // Wearing leaves the sword in its bag cell, so the sale has to look at the worn state and not
    // just at what the bag holds.
    worn->doEquipOperation();
    EXPECT_EQ(goods().sellAllGoodByPackageType(GoodsManager::kEquipmentBag), GameInfo::kNothingSold);
    EXPECT_EQ(cellOf(worn), 0);
    EXPECT_EQ(cellOf(better), 1);

    // Goods of price 0 are sold all the same: the result says so.
    auto free = piece(GoodsTestData::kHelmet);
    // A sale that earns nothing must still count as a sale, so the result cannot be derived from
    // the copper gained.
    free->setProperty(BaseGood::kPrice, 0);
    goods().addGoodToPackage(free, false);
    EXPECT_EQ(goods().sellAllGoodByPackageType(GoodsManager::kEquipmentBag), 0);
    EXPECT_EQ(cellOf(free), -1);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1000);

    goods().addGoodToPackage(piece(GoodsTestData::kHelmet), false);  // 30
    goods().addGoodToPackage(piece(GoodsTestData::kArmour), false);  // 40
    EXPECT_EQ(goods().sellAllGoodByPackageType(GoodsManager::kEquipmentBag), 0);
    // The two pieces bring 30 + 40 = 70 on top of the unchanged 1000.
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1070);
    // Of the 8 open cells, the worn sword and the better ring still hold 2.
    EXPECT_EQ(bag(GoodsManager::kEquipmentBag).getEmptyCellCount(), 6);
}

// Resolving passes over the same two pieces as selling all does. It reports kNothingToResolve both
// for an empty bag and for one whose contents do not qualify.
TEST_F(GoodsManagerTest, ResolvingAllWithNothingToResolve) {
    EXPECT_EQ(goods().resolveAllEquip().code, GameInfo::kNothingToResolve);
    auto worn = piece(GoodsTestData::kSword);
    goods().addGoodToPackage(worn, false);
    goods().addGoodToPackage(piece(GoodsTestData::kRing), false);
    worn->doEquipOperation();
    const GoodsManager::ResolveResult result = goods().resolveAllEquip();
    EXPECT_EQ(result.code, GameInfo::kNothingToResolve);
    // The result's entries must be null when nothing was resolved, so callers have to check each
    // one before use.
    for (const auto& good : result.goods) EXPECT_EQ(good, nullptr);
    EXPECT_EQ(bag(GoodsManager::kEquipmentBag).getEmptyCellCount(), 6);
}

// Automatic wearing follows a successful store. A good refused for lack of room must not end up on
// the hero while it lies in no package.
TEST_F(GoodsManagerTest, AutoEquipWearsOnlyWhatWasStored) {
    game().setAutoUseGoods(true);
    for (int i = 0; i < 8; ++i) goods().addGoodToPackage(piece(GoodsTestData::kRing), false);
    // The rings went on one after another; the last one is worn.
    ASSERT_NE(game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(4)), nullptr);

    auto sword = piece(GoodsTestData::kSword);
    EXPECT_EQ(goods().addGoodToPackage(sword, false), GameInfo::kBagFull);
    EXPECT_EQ(sword->getProperty(BaseGood::kWorn), 0);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(0)), nullptr);

    // Opening a third row gives four free cells, so the same sword can now be stored and is put on
    // at once.
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 12);
    EXPECT_EQ(goods().addGoodToPackage(sword, false), 0);
    EXPECT_EQ(sword->getProperty(BaseGood::kWorn), 1);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(0)), sword);
}

// A removal takes the full number asked for or nothing: 4 out of a stack of 3 returns 1 and leaves
// 3, while exactly 3 empties the cell.
TEST_F(GoodsManagerTest, RemovingUnitsChangesNothingWhenShort) {
    auto potions = make(BaseGood::eSundry, GoodsTestData::kPotion, 3);
    goods().addGoodToPackage(potions, false);
    EXPECT_EQ(goods().removeGood(potions, 4, 1), 1);
    EXPECT_EQ(potions->getProperty(BaseGood::kCount), 3);
    EXPECT_EQ(goods().removeGood(potions, 3, 1), 0);
    EXPECT_EQ(cellOf(potions), -1);
    EXPECT_EQ(goods().removeGood(potions), 1) << "no longer in a cell";
    // Null counts as nothing to remove and returns 0, unlike a real good that is in no cell, which
    // returns 1.
    EXPECT_EQ(goods().removeGood(nullptr), 0);
}

// Taking out empties the equipment and item bags into a separate list, and putting back sends the
// goods through their bags again.
TEST_F(GoodsManagerTest, TakingTheBagsAwayAndGivingThemBack) {
    auto sword = piece(GoodsTestData::kSword);
    auto potions = make(BaseGood::eSundry, GoodsTestData::kPotion, 4);
    goods().addGoodToPackage(sword, false);
    goods().addGoodToPackage(potions, false);
    goods().addGoodToPackage(make(BaseGood::eSoulFighter, 1), false);
    goods().takeOutAllGoods();
    EXPECT_EQ(bag(GoodsManager::kEquipmentBag).getEmptyCellCount(), 8);
    EXPECT_EQ(bag(GoodsManager::kItemBag).getEmptyCellCount(), 12);
    EXPECT_EQ(bag(GoodsManager::kSoulPackage).getEmptyCellCount(), 23) << "the soul package stays";
    // The four potions are one stack and so one entry beside the sword.
    ASSERT_EQ(goods().getTakenOutGoods().size(), 2u);

    // A smaller bag meanwhile: what does not fit lands in the unlimited storage.
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 0);
    goods().putBackAllGoods();
    EXPECT_TRUE(goods().getTakenOutGoods().empty());
    EXPECT_EQ(cellOf(potions), 0);
    ASSERT_EQ(goods().getNoLimitedStorage().size(), 1u);
    EXPECT_EQ(goods().getNoLimitedStorage()[0], sword);
}

// The operations offered for a good depend on where it lies: in the bag it can be stored, in a
// storage it can be taken out. The function for an operation is fetched first and then called.
TEST_F(GoodsManagerTest, StoringAndTakingOut) {
    auto sword = piece(GoodsTestData::kSword);
    goods().addGoodToPackage(sword, false);
    using Ops = std::vector<BaseGood::GoodOperationType>;
    EXPECT_EQ(sword->getOperationTypes(BaseGood::eLimitedStorageGUI), Ops{BaseGood::eStore});

    EXPECT_EQ(sword->getOperationFunction(BaseGood::eLimitedStorageGUI, BaseGood::eStore)(), 0);
    EXPECT_EQ(cellOf(sword), -1);
    EXPECT_EQ(sword->getProperty(BaseGood::kInLimitedStorage), 1);
    EXPECT_EQ(goods().getLimitedStorage()->getGood(engine::Vec2(0, 0)), sword);
    EXPECT_EQ(sword->getOperationTypes(BaseGood::eLimitedStorageGUI), Ops{BaseGood::eTakeOut});

    EXPECT_EQ(sword->getOperationFunction(BaseGood::eLimitedStorageGUI, BaseGood::eTakeOut)(), 0);
    EXPECT_EQ(cellOf(sword), 0);
    EXPECT_EQ(sword->getProperty(BaseGood::kInLimitedStorage), 0);
    // All four open storage cells are free again, so taking out left no copy behind.
    EXPECT_EQ(goods().getLimitedStorageEmptyCellCount(), 4);

    // Full storage; full bag while taking out.
    goods().getLimitedStorage()->setUnlockCellCount(0);
    EXPECT_EQ(sword->store(), GameInfo::kStorageFull);
    goods().getLimitedStorage()->setUnlockCellCount(8);
    // The storage has room again, and the sword has to be inside it before its bag is closed for
    // the check below.
    sword->store();
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 0);
    auto potion = make(BaseGood::eSundry, GoodsTestData::kPotion);
    goods().addGoodToPackage(potion, false);
    potion->store();
    goods().setPackageUnlockCellCount(GoodsManager::kItemBag, 0);
    EXPECT_EQ(sword->takeOut(), GameInfo::kBagFull);
    // The potion reports a different code from the sword, though both fail because their bag has
    // no open cell.
    EXPECT_EQ(potion->takeOut(), GameInfo::kBagFullTakingOut);
    // The successful moves above sent no message, so the list holds just the three refusals in
    // order, each with amount 0.
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{
                            {GameInfo::kStorageFull, 0}, {GameInfo::kBagFull, 0}, {GameInfo::kBagFullTakingOut, 0}}));

    // Out of the unlimited storage.
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 8);
    auto ring = piece(GoodsTestData::kRing);
    // The ring goes straight into the unlimited storage and never touches the bag, so its later
    // arrival in cell 0 comes from taking it out.
    goods().addGoodToNoLimitedStorage(ring);
    EXPECT_EQ(ring->getOperationTypes(BaseGood::eUnlimitedStorageGUI), Ops{BaseGood::eTakeOut});
    EXPECT_EQ(ring->getOperationFunction(BaseGood::eUnlimitedStorageGUI, BaseGood::eTakeOut)(), 0);
    EXPECT_TRUE(goods().getNoLimitedStorage().empty());
    EXPECT_EQ(ring->getProperty(BaseGood::kInUnlimitedStorage), 0);
    EXPECT_EQ(cellOf(ring), 0);
}

// Four potions at 5 copper each add 20 to the starting 1000.
TEST_F(GoodsManagerTest, SellingOneGoodPaysPriceTimesCount) {
    auto potions = make(BaseGood::eSundry, GoodsTestData::kPotion, 4);
    goods().addGoodToPackage(potions, false);
    EXPECT_EQ(potions->doSoldOperation(), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1020);
    EXPECT_EQ(cellOf(potions), -1);
}

// The manager holds goods chosen for strengthening, refining and mounting. A choice must be
// dropped once its good leaves the bag, or a later operation would work on a good the hero no
// longer has there.
TEST_F(GoodsManagerTest, SelectionsLeaveWithTheirGood) {
    auto sword = piece(GoodsTestData::kSword);
    auto stone = make(BaseGood::eSundry, GoodsTestData::kStone, 2);
    auto ruby = make(BaseGood::eSundry, GoodsTestData::kRuby, 1);
    goods().addGoodToPackage(sword, false);
    goods().addGoodToPackage(stone, false);
    goods().addGoodToPackage(ruby, false);
    goods().setStrengthenEquip(sword);
    goods().setStrengthenUseGood(stone);
    goods().setRefineEquip(sword);
    goods().setMountEquip(sword);
    goods().setMountUseGood(ruby);

    // A unit of the material used: the stack and its selection stay.
    goods().removeGood(stone, 1, 1);
    EXPECT_EQ(goods().getStrengthenUseGood(), stone);
    // This takes the last of the two units, so the stack is gone and the choice with it.
    goods().removeGood(stone, 1, 1);
    EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);

    // One sword is chosen in three places, and a single sale has to clear them all without
    // touching the ruby.
    sword->doSoldOperation();
    EXPECT_EQ(goods().getStrengthenEquip(), nullptr);
    EXPECT_EQ(goods().getRefineEquip(), nullptr);
    EXPECT_EQ(goods().getMountEquip(), nullptr);
    EXPECT_EQ(goods().getMountUseGood(), ruby) << "the gem is still in the bag";

    // Taking the bags away counts as leaving too, even though the goods can be put back later.
    goods().takeOutAllGoods();
    EXPECT_EQ(goods().getMountUseGood(), nullptr);
}

// Each operation refuses with kNothingChosen while no equipment is set, so it can be called on an
// empty selection.
TEST_F(GoodsManagerTest, SelectionOperationsWithoutAChoice) {
    EXPECT_EQ(goods().strengthenEquip(), GameInfo::kNothingChosen);
    EXPECT_EQ(goods().RefineEquip(), GameInfo::kNothingChosen);
    EXPECT_EQ(goods().mountEquip(), GameInfo::kNothingChosen);

    auto sword = piece(GoodsTestData::kSword);
    auto gem = make(BaseGood::eSundry, GoodsTestData::kRuby);
    goods().setMountEquip(sword);
    goods().setMountUseGood(gem);
    goods().setMountSlotGood(0, gem);
    goods().setMountSlotGood(3, gem);
    // Mount slots run from 0 to 3. Setting slot 4 is ignored, and reading 4 or -1 gives null.
    goods().setMountSlotGood(4, gem);
    EXPECT_EQ(goods().getMountSlotGood(3), gem);
    EXPECT_EQ(goods().getMountSlotGood(4), nullptr);
    EXPECT_EQ(goods().getMountSlotGood(-1), nullptr);
    // Choosing the equipment, even the same piece again, clears the chosen gem and all four slots.
    // Equipment must therefore be set before the gems.
    goods().setMountEquip(sword);
    EXPECT_EQ(goods().getMountUseGood(), nullptr);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(goods().getMountSlotGood(slot), nullptr);

    // The setter accepts a good of any type; the type is asserted when strengthening starts. The
    // death check runs that call in a child process, so the test itself goes on.
    goods().setStrengthenEquip(gem);
    EXPECT_DEATH(goods().strengthenEquip(), "willStrengthenEquip_->getType\\(\\)==BaseGood::GoodType::eEquipment");
}

// The list puts the fighter in battle first, then the other owned fighters, then a scrap card for
// each fighter not owned, with the number of scraps held, which may be 0.
TEST_F(GoodsManagerTest, SoulCardList) {
    auto fighter0 = make(BaseGood::eSoulFighter, 0);
    auto fighter2 = make(BaseGood::eSoulFighter, 2);
    // Both fighters are marked as already seen, so that later fighter 3 is the single new one.
    fighter0->setProperty(BaseGood::kNew, 0);
    fighter2->setProperty(BaseGood::kNew, 0);
    fighter2->setProperty(BaseGood::kWorn, 1);
    goods().addGoodToPackage(fighter0, false);
    goods().addGoodToPackage(fighter2, false);
    goods().addGoodToPackage(make(BaseGood::eSoulScrap, 1, 3), false);
    goods().addGoodToPackage(make(BaseGood::eSoulScrap, 0, 4), false);  // its fighter is owned

    const std::vector<tw::GoodsCountInfo> cards = goods().getSoulCardList();
    std::vector<std::tuple<int, int, int>> seen;
    for (const auto& card : cards)
        seen.emplace_back(card.good->getType(), card.good->getProperty(BaseGood::kId), card.count);
    // Type 11 is a fighter and 14 a scrap. Fighter 1 has 3 scraps, while 3 and 4 have none and
    // still get a card. The 4 scraps of fighter 0 are left out.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{
                        {11, 2, 1}, {11, 0, 1}, {14, 1, 3}, {14, 3, 0}, {14, 4, 0}}));
    EXPECT_EQ(cards[0].good, fighter2);

    // A newly gained fighter is seen once the list is made, and the open
    // soul card screen shows its card: the third, after the fighter in
    // battle and fighter 0.
    tw::uitest::FakeScreens screens;
    std::vector<int> selected;
    engine::RefPtr<engine::Node> soulScreen = engine::Node::create();
    tw::screenTable().soulCards.open(soulScreen.get(), [&selected](int32_t card) { selected.push_back(card); });
    auto fighter3 = make(BaseGood::eSoulFighter, 3);
    goods().addGoodToPackage(fighter3, false);
    goods().getSoulCardList();
    EXPECT_EQ(fighter3->getProperty(BaseGood::kNew), 0);
    // Card numbers passed to the screen count from 1: fighter 2 is card 1, fighter 0 is card 2 and
    // fighter 3 is card 3.
    EXPECT_EQ(selected, std::vector<int>{3});
    // The first list cleared the new mark, so building it again must not move the player's
    // selection a second time.
    goods().getSoulCardList();
    EXPECT_EQ(selected, std::vector<int>{3}) << "seen once";
}

// A fighter whose scrap cannot be created is left out of the list, so callers do not meet a card
// with a null good.
TEST_F(GoodsManagerTest, AFighterWhoseMaterialNoFactoryMakesGetsNoCard) {
    std::vector<tw::datafmt::DataTable> tables = GoodsTestData::tables();
    tables[11].rows[4].cells[66] = tw::datafmt::DataCell::pair(3, 4);
    // The changed tables replace those the fixture loaded, and this has to happen before the list
    // is built from them.
    GoodsTestData::load(tables);
    testing::internal::CaptureStdout();
    const std::vector<tw::GoodsCountInfo> cards = goods().getSoulCardList();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("invaild Good Type!"), std::string::npos);
    std::vector<int> scraps;
    for (const auto& card : cards) {
        ASSERT_NE(card.good, nullptr);
        scraps.push_back(card.good->getProperty(BaseGood::kId));
    }
    // No fighter is owned here, so fighters 0 to 4 would each have a scrap card; the altered row 4
    // costs fighter 4 its own.
    EXPECT_EQ(scraps, (std::vector<int>{0, 1, 2, 3}));
}

// An unknown package type is logged and answered with a neutral value: 0 for counts, false for
// positions, and -1 rows at price 0.
TEST_F(GoodsManagerTest, BadPackageTypesAreRefused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(goods().getPackageRowCount(3), 0);
    EXPECT_EQ(goods().getPackageEmptyCellCount(-1), 0);
    EXPECT_FALSE(goods().isValidPackagePosition(5, engine::Vec2(0, 0)));
    EXPECT_EQ(goods().getPackageUnlockRowPrice(7), (std::pair<int32_t, int32_t>(-1, 0)));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("invaild package type!"), std::string::npos);
    // A position is judged by the 5 x 4 grid and not by the open cells. Row 4, column 3 is the
    // 20th cell and valid though still locked, while row 5 lies outside.
    EXPECT_TRUE(goods().isValidPackagePosition(0, engine::Vec2(4, 3)));
    EXPECT_FALSE(goods().isValidPackagePosition(0, engine::Vec2(5, 0)));
    EXPECT_EQ(goods().getGoodAt(0, engine::Vec2(9, 9)), nullptr);
}

}  // namespace
