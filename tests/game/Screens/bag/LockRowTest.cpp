// The lock row under its three uses: the bag's grid, the storage's bag grid
// and the storage's own grid. Each shows the price on its first lock only,
// buys a row of its own package, and takes no tap from a row scrolled out
// of its list.
#include "game/Screens/bag/LockRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/label/Label.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

struct LockCase {
    const char* name;
    bool storageScreen;
    bool storageGrid;
    int bagRows;                 // open rows of the equipment bag
    int firstLocked;             // the first locked row of the case's grid
    int price, nextPrice;        // of it, and of the row after it
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockRows : public BagScreenTest, public ::testing::WithParamInterface<LockCase> {
protected:
    // The grid's list and locks on the screen of the case.
    void openCase() {
        const LockCase& c = GetParam();
        setOpenRows(GoodsManager::kEquipmentBag, c.bagRows);
        if (c.storageScreen) {
            GUIstorageLayer* storage = open(GUIstorageLayer::create());
            list_ = c.storageGrid ? storage->getStorageListView() : storage->getListView();
            locks_ = [storage, c] { return c.storageGrid ? storage->getStorageLockRows() : storage->getLockRows(); };
        } else {
            GUIparcelLayer* bag = open(GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
            list_ = bag->getListView();
            locks_ = [bag] { return bag->getLockRows(); };
        }
    }
    LockRow* lock(int row) {
        for (LockRow* l : locks_())
            if (l->getRow() == row) return l;
        return nullptr;
    }
    // The open cells of the case's grid and of the other packages.
    static std::vector<int> openCells() {
        return {goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag),
                goods().getPackageUnlockCellCount(GoodsManager::kItemBag),
                goods().getLimitedStorage()->getUnlockCellCount()};
    }
    // Scrolls the list so that the middle of node lies inside the view, or
    // 10 points outside it (below when the content allows, else above).
    void placeInView(engine::Node* node, bool inside) {
        engine::Node* inner = list_->getInnerContainer();
        const float view = list_->getContentSize().height;
        const float lowest = view - inner->getContentSize().height;  // the inner y at the bottom
        const float middle = node->getPositionY() + node->getContentSize().height / 2;
        float y = std::min(0.0f, std::max(lowest, view / 2 - middle));
        if (!inside) {
            y = -10 - middle;
            if (y < lowest) y = view + 10 - middle;
            ASSERT_LE(y, 0.0f) << "the row cannot leave the view";
        }
        inner->setPositionY(y);
        frames(1);
        const bool shown = y + middle >= 0 && y + middle <= view;
        ASSERT_EQ(shown, inside);
    }

    pel::UIScrollView* list_ = nullptr;
    std::function<std::vector<LockRow*>()> locks_;
};

TEST_P(LockRows, OnlyTheFirstInViewBuysItsRow) {
    const LockCase& c = GetParam();
    openCase();
    const int type = c.storageGrid ? 2 : 0;
    const std::vector<int> before = openCells();
    LockRow* first = lock(c.firstLocked);
    LockRow* second = lock(c.firstLocked + 1);
    LockRow* third = lock(c.firstLocked + 2);  // none when the second is the last row
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getPrice(), c.price);
    EXPECT_EQ(second->getPrice(), 0);
    EXPECT_TRUE(first->getPriceLabel()->isVisible());
    EXPECT_FALSE(second->getPriceLabel()->isVisible());
    EXPECT_EQ(first->getContentSize(), first->getButton()->getContentSize());
    // The caption yellow at 30 points, the price white at 20, left-aligned.
    for (LockRow* l : {first, second}) {
        engine::Label* caption = l->getTextLabel()->getLabelNode()->getLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getColor(), engine::Color3B(0xFC, 0xFF, 0x00));
        EXPECT_EQ(caption->getTTFConfig().fontSize, 30);
    }
    engine::Label* price = first->getPriceLabel()->getLabelNode()->getLabel();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getColor(), engine::Color3B(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(price->getTTFConfig().fontSize, 20);
    EXPECT_EQ(first->getPriceLabel()->getLabelNode()->getAlignment(), 0);
    const engine::Size content = list_->getInnerContainerSize();

    // Out of view, the first buys nothing.
    placeInView(first, false);
    tapNode(first->getButton());
    EXPECT_EQ(openCells(), before);
    EXPECT_EQ(hero(GameManager::kIngots), 100);
    EXPECT_TRUE(first->isVisible());

    // A later row does nothing, in view or not.
    placeInView(second, true);
    tapNode(second->getButton());
    EXPECT_EQ(openCells(), before);
    EXPECT_EQ(hero(GameManager::kIngots), 100);

    // In view, the first buys a row of its own package.
    placeInView(first, true);
    tapNode(first->getButton());
    std::vector<int> after = before;
    after[size_t(type)] += 4;
    EXPECT_EQ(openCells(), after);
    EXPECT_EQ(hero(GameManager::kIngots), 100 - c.price);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->getPrice(), c.nextPrice);
    EXPECT_EQ(textOf(second->getTextLabel()), "Unlock");
    EXPECT_TRUE(second->getPriceLabel()->isVisible());
    EXPECT_EQ(textOf(second->getPriceLabel()), std::to_string(c.nextPrice));
    if (third) EXPECT_EQ(third->getPrice(), 0);
    EXPECT_EQ(list_->getInnerContainerSize(), content);

    // Too few ingots: message 22 with what is missing, nothing bought.
    game().setHeroInfo(GameManager::kIngots, c.nextPrice - 1);
    placeInView(second, true);
    tapNode(second->getButton());
    EXPECT_EQ(openCells(), after);
    EXPECT_TRUE(second->isVisible());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, GameInfo::kNotEnoughIngots);
    EXPECT_EQ(messages.back().amount, 1);
}

// The equipment bag's third row costs 50 ingots and each row after it 10
// more; the limited storage's second 30 and each after it 20 more (2 of its
// 5 rows open). The bag's lock on row 2 always shows its middle in a view
// of 2.7 rows, so the bag's case opens 3.
INSTANTIATE_TEST_SUITE_P(
    Presets, LockRows,
    ::testing::Values(LockCase{"Bag", false, false, 3, 3, 60, 70}, LockCase{"StorageBagGrid", true, false, 2, 2, 50, 60},
                      LockCase{"StorageGrid", true, true, 3, 2, 50, 70}),
    [](const auto& info) { return testsupport::paramName(info.param.name); });

}  // namespace
}  // namespace tw::uitest
