// The storage on writer-made forms and the goods test data: both grids'
// geometry, store and take out through the popup, a full storage or bag,
// the switch, and cells scrolled out of view.
#include "game/Screens/bag/GUIstorageLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

class StorageTest : public BagScreenTest {
protected:
    GUIstorageLayer* openStorage() { return open(GUIstorageLayer::create()); }
    // A storage cell knows its good, not its place: both are found by
    // where they sit.
    static StorageBox* cellAt(GUIstorageLayer* screen, bool storageGrid, int row, int column) {
        for (StorageBox* cell : screen->getCells(storageGrid))
            if (cell->getPosition() == gridPoint(row, column)) return cell;
        return nullptr;
    }
    // Both grids: 5 x 4 cells 110 apart from (12, 106) of the content, row 0
    // on top.
    static Vec2 gridPoint(int row, int column) { return Vec2(12 + 110 * column, 106 + 110 * (4 - row)); }
    void tapCell(GUIstorageLayer* screen, bool storageGrid, int row, int column) {
        StorageBox* cell = cellAt(screen, storageGrid, row, column);
        ASSERT_NE(cell, nullptr);
        tapNode(cell->getBackground());
    }
    void tapOnlyOperation(GUIstorageLayer* screen) {
        ASSERT_NE(screen->getWikiLayer(), nullptr);
        ASSERT_EQ(screen->getWikiLayer()->getOperationButtons().size(), 1u);
        tapNode(screen->getWikiLayer()->getOperationButtons()[0]);
    }
    static std::shared_ptr<BaseGood> stored(int row, int column) {
        return goods().getLimitedStorage()->getGood(Vec2(float(row), float(column)));
    }
};

// Both grids lay out their rows from the area's top edge; the storage
// grid's locks cover its rows past the two open ones.
TEST_F(StorageTest, BothGridsAndTheirLocks) {
    GUIstorageLayer* screen = openStorage();
    for (bool storageGrid : {false, true}) {
        SCOPED_TRACE(storageGrid ? "the storage grid" : "the bag grid");
        pel::UIScrollView* list = storageGrid ? screen->getStorageListView() : screen->getListView();
        EXPECT_EQ(list->getInnerContainerSize(), engine::Size(460, 106 + 5 * 110));
        const std::vector<StorageBox*> cells = screen->getCells(storageGrid);
        ASSERT_EQ(cells.size(), 20u);
        for (size_t k = 0; k < cells.size(); ++k)
            EXPECT_EQ(cells[k]->getPosition(), gridPoint(int(k) / 4, int(k) % 4)) << k;
        const std::vector<LockRow*>& locks = storageGrid ? screen->getStorageLockRows() : screen->getLockRows();
        const int open = storageGrid ? 2 : 3;
        ASSERT_EQ(locks.size(), size_t(5 - open));
        for (size_t k = 0; k < locks.size(); ++k) {
            EXPECT_EQ(locks[k]->getRow(), open + int(k));
            EXPECT_EQ(locks[k]->getPosition(), gridPoint(open + int(k), 0));
            EXPECT_EQ(locks[k]->getStyle().heroPackage, !storageGrid);
        }
    }
}

// Store moves a bag's good into the storage's first free cell and take out
// brings it back; both grids show it at once.
TEST_F(StorageTest, StoreAndTakeOutRebuildBothGrids) {
    auto sword = at(0, 0, piece(G::kSword));
    GUIstorageLayer* screen = openStorage();
    tapCell(screen, false, 0, 0);
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(screen->getWikiLayer()->getPosition(), getUIElementPosition(FormID(10), 65));
    tapOnlyOperation(screen);  // store
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(stored(0, 0), sword);
    EXPECT_EQ(package(GoodsManager::kEquipmentBag).getGood(Vec2(0, 0)), nullptr);
    EXPECT_EQ(cellAt(screen, false, 0, 0)->getIcon(), nullptr);
    EXPECT_EQ(cellAt(screen, true, 0, 0)->getGood(), sword);
    EXPECT_NE(cellAt(screen, true, 0, 0)->getIcon(), nullptr);

    tapCell(screen, true, 0, 0);
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(screen->getWikiLayer()->getPosition(), getUIElementPosition(FormID(10), 66));
    tapOnlyOperation(screen);  // take out
    EXPECT_EQ(stored(0, 0), nullptr);
    EXPECT_EQ(package(GoodsManager::kEquipmentBag).getGood(Vec2(0, 0)), sword);
    EXPECT_NE(cellAt(screen, false, 0, 0)->getIcon(), nullptr);
    EXPECT_EQ(cellAt(screen, true, 0, 0)->getGood(), nullptr);
}

// A full storage refuses with message 23, a full bag with 7 (equipment) or
// 8 (other goods); the goods stay where they were.
TEST_F(StorageTest, AFullStorageOrBagKeepsTheGood) {
    for (int k = 0; k < 8; ++k) {
        auto stone = item(G::kStone, 1 + k);
        stone->setProperty(BaseGood::kInLimitedStorage, 1);
        goods().getLimitedStorage()->addGood(k / 4, k % 4, stone);
    }
    auto sword = at(0, 0, piece(G::kSword));
    GUIstorageLayer* screen = openStorage();
    tapCell(screen, false, 0, 0);
    tapOnlyOperation(screen);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, GameInfo::kStorageFull);
    EXPECT_EQ(package(GoodsManager::kEquipmentBag).getGood(Vec2(0, 0)), sword);
    EXPECT_EQ(cellAt(screen, false, 0, 0)->getGood(), sword);

    // Every open cell of both bags taken; the storage's stones and a sword
    // put there by hand.
    for (int k = 1; k < 12; ++k) at(k / 4, k % 4, piece(G::kHelmet));
    for (int k = 0; k < 12; ++k) at(k / 4, k % 4, item(G::kPotion));
    goods().getLimitedStorage()->clearCell(1, 3);
    auto storedSword = piece(G::kSword);
    storedSword->setProperty(BaseGood::kInLimitedStorage, 1);
    goods().getLimitedStorage()->addGood(1, 3, storedSword);
    screen->refreshStorageList();
    frames(1);
    struct Case {
        int row, column;
        GameInfo::info code;
    };
    for (const Case& c : {Case{1, 3, GameInfo::kBagFull}, Case{0, 0, GameInfo::kBagFullTakingOut}}) {
        SCOPED_TRACE("take out at " + std::to_string(c.row) + "," + std::to_string(c.column));
        const std::shared_ptr<BaseGood> good = stored(c.row, c.column);
        tapCell(screen, true, c.row, c.column);
        tapOnlyOperation(screen);
        EXPECT_EQ(messages.back().code, c.code);
        EXPECT_EQ(stored(c.row, c.column), good);
        EXPECT_EQ(cellAt(screen, true, c.row, c.column)->getGood(), good);
    }
}

// The switch rebuilds the bag grid alone: the storage grid keeps its cells
// and its scroll; the state shown already does nothing. Sort rearranges the
// bag shown.
TEST_F(StorageTest, TheSwitchChangesTheBagGridAlone) {
    at(0, 1, item(G::kPotion, 4));
    at(2, 3, item(G::kStone, 2));
    GUIstorageLayer* screen = openStorage();
    pel::UIScrollView* storageList = screen->getStorageListView();
    scroll(storageList, 120);
    const float scrolled = storageList->getInnerContainer()->getPositionY();
    const std::vector<StorageBox*> storageCells = screen->getCells(true);
    // A mark on a bag cell lasts as long as the cell.
    constexpr int kMark = 4242;
    screen->getCells(false)[0]->setTag(kMark);

    AniMultipleUIButton* tabs = screen->getSwitch();
    auto tapHalf = [&](float at) {
        const engine::Size size = tabs->getContentSize();
        tap(tabs->getParent()->convertToWorldSpace(tabs->getPosition() + Vec2(size.width * at, size.height / 2)));
        frames(1);
    };
    tapHalf(0.25f);  // the state shown
    EXPECT_EQ(screen->getCells(false)[0]->getTag(), kMark);
    tapHalf(0.75f);
    EXPECT_EQ(screen->getPackageType(), GoodsManager::kItemBag);
    EXPECT_NE(screen->getCells(false)[0]->getTag(), kMark);
    EXPECT_EQ(cellAt(screen, false, 0, 1)->getPackageType(), GoodsManager::kItemBag);
    EXPECT_NE(cellAt(screen, false, 0, 1)->getIcon(), nullptr);
    EXPECT_EQ(screen->getCells(true), storageCells);
    EXPECT_EQ(storageList->getInnerContainer()->getPositionY(), scrolled);

    tapNode(screen->getSortButton());
    EXPECT_NE(package(GoodsManager::kItemBag).getGood(Vec2(0, 0)), nullptr);
    EXPECT_NE(cellAt(screen, false, 0, 0)->getIcon(), nullptr);
    EXPECT_EQ(screen->getCells(true), storageCells);
}

// A cell scrolled out of either list takes no tap.
TEST_F(StorageTest, CellsOutOfViewTakeNoTap) {
    at(4, 3, piece(G::kSword));
    auto stone = item(G::kStone, 2);
    stone->setProperty(BaseGood::kInLimitedStorage, 1);
    goods().getLimitedStorage()->addGood(2, 3, stone);
    GUIstorageLayer* screen = openStorage();
    // At the top each view shows the content from 356 up: rows 0 to 2.
    tapCell(screen, false, 4, 3);
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    scroll(screen->getStorageListView(), 356);  // the bottom: rows 2 to 4, row 2 just above
    tapCell(screen, true, 2, 3);
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    scroll(screen->getStorageListView(), -356);
    tapCell(screen, true, 2, 3);
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(screen->getWikiLayer()->getGood(), stone);
}

}  // namespace
}  // namespace tw::uitest
