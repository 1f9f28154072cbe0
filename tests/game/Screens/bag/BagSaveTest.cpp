// What the player changes through the bag, the storage and the unlimited
// package survives the real save: wearing, selling, unlocking a row,
// storing and taking out, saved to the encrypted save database and loaded
// into emptied managers.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/bag/GUInoLimitPackageLayer.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

// Drives the three goods screens through taps on their own buttons, then compares value snapshots
// taken on either side of a save, a wipe and a load. The helpers find the cell that shows a good,
// tap it and press one operation of the popup it opens. The screens share one stack, and each is
// removed before the next one opens. Order matters at the end: the first snapshot comes before the
// save and the wipe after it, or equality would prove nothing about the load.
class BagSave : public BagScreenTest {
protected:
    // Where each good of a package sits, with its kind, id, count and worn
    // flag.
    using Layout = std::vector<std::tuple<int, int, int, int, int>>;
    static Layout layout(GoodPackage& package) {
        Layout out;
        package.forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& g) {
            // The position is flattened row by row: with 4 columns, row 1 and column 2 give 1 * 4
            // + 2 = 6. A good that has no worn flag counts as 0, not worn.
            out.emplace_back(r * package.getColumnCount() + c, g->getType(), g->getProperty(BaseGood::kId),
                             g->getProperty(BaseGood::kCount), g->getPropertyOr(BaseGood::kWorn, 0));
            return true;
        });
        return out;
    }
    // Holds plain numbers instead of pointers to goods, since goods read back from the save need
    // not be the same objects. The defaulted comparison takes in each member, so a field added
    // here is compared without further code.
    struct Snapshot {
        Layout equipment, items, storage;
        std::vector<std::pair<int, int>> unlimited;  // id, count
        std::vector<int> open;
        int copper = 0, ingots = 0;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot snapshot() {
        Snapshot s;
        s.equipment = layout(package(GoodsManager::kEquipmentBag));
        s.items = layout(package(GoodsManager::kItemBag));
        s.storage = layout(*goods().getLimitedStorage());
        for (const auto& good : goods().getNoLimitedStorage())
            s.unlimited.emplace_back(good->getProperty(BaseGood::kId), good->getProperty(BaseGood::kCount));
        s.open = {goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag),
                  goods().getPackageUnlockCellCount(GoodsManager::kItemBag),
                  goods().getLimitedStorage()->getUnlockCellCount()};
        s.copper = hero(GameManager::kCopper);
        s.ingots = hero(GameManager::kIngots);
        return s;
    }
    // The one operation the open popup of a screen offers at index.
    template <typename Screen>
    void operate(Screen* screen, size_t index) {
        // A failed ASSERT leaves only this helper; the test body that called it carries on.
        ASSERT_NE(screen->getWikiLayer(), nullptr);
        ASSERT_LT(index, screen->getWikiLayer()->getOperationButtons().size());
        tapNode(screen->getWikiLayer()->getOperationButtons()[index]);
    }
    template <typename Cell>
    static Cell* cellHolding(const std::vector<Cell*>& cells, const std::shared_ptr<BaseGood>& good) {
        // Compares pointers, so it finds this very object and not another good of the same kind;
        // null when no cell holds it.
        for (Cell* cell : cells)
            if (cell->getGood() == good) return cell;
        return nullptr;
    }
};

TEST_F(BagSave, WhatTheScreensChangedSurvivesASaveAndAReload) {
    auto sword = at(0, 0, piece(G::kSword));
    auto helmet = at(0, 1, piece(G::kHelmet));
    // Shares row 0, column 1 with the helmet without a clash, because at() picks the package from
    // the good's own kPackage.
    auto stones = at(0, 1, item(G::kStone, 2));
    auto iron = item(G::kIron, 3);
    iron->setProperty(BaseGood::kInLimitedStorage, 1);
    goods().getLimitedStorage()->addGood(1, 2, iron);
    auto ruby = item(G::kRuby, 4);
    goods().addGoodToNoLimitedStorage(ruby);

    // The bag: wear the sword, sell the helmet, buy the fourth row.
    GUIparcelLayer* bag = open(GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    tapNode(cellHolding(bag->getGridCells(), sword)->getBackground());
    operate(bag, 0);
    tapNode(cellHolding(bag->getGridCells(), helmet)->getBackground());
    operate(bag, 1);
    frames(1);
    // Twelve cells are open, so the lock row is the fourth, 3 * 110 = 330 points down a list 300
    // high; it must be scrolled into view before the tap.
    scroll(bag->getListView(), 250);
    tapNode(bag->getLockRows().front()->getButton());
    stackLayer_->removeUILayer(bag);
    frames(1);

    // The storage: store the stones, take the iron out.
    GUIstorageLayer* storage = open(GUIstorageLayer::create());
    // The stones lie in the item bag, so the bag grid has to show that package before cellHolding
    // can find them.
    storage->refreshPackageList(GoodsManager::kItemBag);
    frames(1);
    tapNode(cellHolding(storage->getCells(false), stones)->getBackground());
    operate(storage, 0);
    tapNode(cellHolding(storage->getCells(true), iron)->getBackground());
    operate(storage, 0);
    stackLayer_->removeUILayer(storage);
    frames(1);

    // The unlimited package: take the rubies out.
    GUInoLimitPackageLayer* unlimited = open(GUInoLimitPackageLayer::create());
    tapNode(unlimited->getCells().front()->getBackground());
    operate(unlimited, 0);
    stackLayer_->removeUILayer(unlimited);
    frames(1);

    // Each change happened.
    EXPECT_TRUE(sword->isEquipped());
    EXPECT_EQ(package(GoodsManager::kEquipmentBag).getGood(Vec2(0, 1)), nullptr);
    EXPECT_EQ(goods().getPackageUnlockCellCount(GoodsManager::kEquipmentBag), 16);
    EXPECT_EQ(goods().getLimitedStorage()->getGood(Vec2(0, 0)), stones);
    EXPECT_EQ(goods().getLimitedStorage()->getGood(Vec2(1, 2)), nullptr);
    EXPECT_TRUE(goods().getNoLimitedStorage().empty());
    EXPECT_EQ(itemCount(G::kIron), 3);
    EXPECT_EQ(itemCount(G::kRuby), 4);
    const Snapshot before = snapshot();
    EXPECT_EQ(before.ingots, 100 - 60);
    EXPECT_EQ(before.copper, 1000 + 30);

    ASSERT_TRUE(StorageManager::instance().saveAll());
    // Goods, the storage's open cells, worn slots and money are all emptied, so that these values
    // can match the snapshot only if the load brings them back.
    goods().clearAllGoods(true);
    goods().getLimitedStorage()->setUnlockCellCount(0);
    for (int slot = 0; slot < 6; ++slot) game().setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    game().setHeroInfo(GameManager::kIngots, 0);
    game().setHeroInfo(GameManager::kCopper, 0);
    StorageManager::instance().loadAll();
    game().syncUnlockedCellCounts();

    EXPECT_EQ(snapshot(), before);
    std::shared_ptr<BaseGood> worn = game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(0));
    ASSERT_NE(worn, nullptr);
    // Pointer equality again: the worn slot and the bag cell must share one object after the load,
    // not hold two equal copies.
    EXPECT_EQ(worn, package(GoodsManager::kEquipmentBag).getGood(Vec2(0, 0)));
}

}  // namespace
}  // namespace tw::uitest
