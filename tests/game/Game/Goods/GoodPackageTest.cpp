/*
 * Exercises a grid of cells that holds stacks of goods: adding, testing for room, removing,
 * sorting, counting and clearing. Tests fill a small package either at a given row and column or
 * by letting addGood find the cells, then read it back through getGood and the empty cell count.
 * Adding and removing return the number of units they could not deal with, so 0 means success.
 * Cells share ownership of the goods put in, which lets a test keep its own pointer and check
 * afterwards which object ended up where and how its count changed.
 */
#include "game/Game/Goods/GoodPackage.h"

#include <gtest/gtest.h>

#include "game/Game/Goods/BaseGood.h"
#include "tests/game/Game/Goods/GoodsTestData.h"

namespace {

using tw::BaseGood;
using tw::GoodPackage;
using tw::test::GoodsTestData;
using Good = std::shared_ptr<BaseGood>;

// The helpers assume four columns, and the expected numbers rest on a stack limit of 5 for potions
// and 1 for equipment.
class GoodPackageTest : public tw::test::GoodsDataTest {
protected:
    // A 5 x 4 package with the first `unlocked` cells open.
    static std::shared_ptr<GoodPackage> bag(int unlocked = 8) {
        auto package = GoodPackage::create(5, 4);
        package->setUnlockCellCount(unlocked);
        return package;
    }
    // Sets the count directly, whatever the stack limit, so potions(12) is a single object that
    // adding has to split.
    static Good potions(int count) {
        Good good = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
        good->setProperty(BaseGood::kCount, count);
        return good;
    }
    static Good piece(int id) { return tw::createGoodByType(BaseGood::eEquipment, id); }
    // The vector carries the row first and the column second. An empty cell reads as 0.
    static int countAt(const GoodPackage& p, int row, int column) {
        Good good = p.getGood(engine::Vec2(float(row), float(column)));
        return good ? good->getProperty(BaseGood::kCount) : 0;
    }
    // Reads only the unlocked cells, row by row: index 5 is row 1, column 1.
    static std::vector<int> counts(const GoodPackage& p) {
        std::vector<int> out;
        for (int i = 0; i < p.getUnlockCellCount(); ++i) out.push_back(countAt(p, i / 4, i % 4));
        return out;
    }
};

TEST_F(GoodPackageTest, UnlockedCellsAreAPrefixCappedAtTheGrid) {
    auto package = bag(8);
    EXPECT_EQ(package->getEmptyCellCount(), 8);
    EXPECT_EQ(package->getFirstEmptyCell(), engine::Vec2(0, 0));

    // Capturing has to begin before the call, because the message is printed while the value is
    // being set.
    testing::internal::CaptureStdout();
    package->setUnlockCellCount(100);
    const std::string log = testing::internal::GetCapturedStdout();
    // 100 is cut to the 5 x 4 = 20 cells of the grid, and the newly opened cells count as empty at
    // once.
    EXPECT_EQ(package->getUnlockCellCount(), 20);
    EXPECT_EQ(package->getEmptyCellCount(), 20);
    EXPECT_NE(log.find("invalid unlockCellCount value 100!"), std::string::npos) << log;

    // Locked cells are never used: with no unlocked cell there is no room.
    auto locked = bag(0);
    EXPECT_EQ(locked->getFirstEmptyCell(), GoodPackage::kNoCell);
    EXPECT_FALSE(locked->canAddGood(potions(1)));
}

// Adding: stacking, splitting, the incoming object and what is returned.
TEST_F(GoodPackageTest, AddingStacksThenFillsEmptyCells) {
    struct Case {
        const char* name;
        int held;      // count already in cell 0 (0: none)
        int incoming;
        std::vector<int> cells;  // counts of the first four cells after
        bool incomingStored;     // the incoming object sits in a cell
    };
    const Case cases[] = {
        {"7 onto 3 fills the stack and takes one new cell", 3, 7, {5, 5, 0, 0}, true},
        {"2 onto 3 takes no new cell", 3, 2, {5, 0, 0, 0}, false},
        {"12 into an empty bag splits 5/5/2", 0, 12, {5, 5, 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = bag(8);
        // Placed by row and column, so the case starts from a known stack in the first cell.
        if (c.held) package->addGood(0, 0, potions(c.held));
        Good incoming = potions(c.incoming);
        EXPECT_EQ(package->addGood(incoming), 0);
        const std::vector<int> after = counts(*package);
        EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 4), c.cells);
        const int used = int(std::count_if(c.cells.begin(), c.cells.end(), [](int n) { return n > 0; }));
        EXPECT_EQ(package->getEmptyCellCount(), 8 - used);
        bool stored = false;
        // Compares pointers, not counts. With 7 onto 3, two units top up the first cell and the
        // incoming object takes the next cell with the other 5; with 2 onto 3 everything merges
        // into the held stack and the incoming object is stored nowhere.
        for (int i = 0; i < 8; ++i) stored |= package->getGood(engine::Vec2(float(i / 4), float(i % 4))) == incoming;
        EXPECT_EQ(stored, c.incomingStored);
    }

    // The first of the split cells is the incoming object, the others clones.
    auto package = bag(8);
    Good twelve = potions(12);
    package->addGood(twelve);
    // The caller's object changes as it is stored: its count drops from 12 to 5, and clones hold
    // the other 5 and 2.
    EXPECT_EQ(package->getGood(engine::Vec2(0, 0)), twelve);
    EXPECT_NE(package->getGood(engine::Vec2(0, 1)), twelve);
    EXPECT_TRUE(package->getGood(engine::Vec2(0, 1))->isSameGood(*twelve));

    // Equipment (limit 1) with count 3 takes three cells of one.
    auto equipment = bag(8);
    Good swords = piece(GoodsTestData::kSword);
    swords->setProperty(BaseGood::kCount, 3);
    equipment->addGood(swords);
    EXPECT_EQ(counts(*equipment), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(GoodPackageTest, UnitsThatFindNoCellAreReturned) {
    auto package = bag(2);
    Good incoming = potions(12);
    testing::internal::CaptureStdout();
    // Two cells of 5 take 10 of the 12 units; what could be placed stays in the package and the
    // other 2 are reported.
    EXPECT_EQ(package->addGood(incoming), 2);
    // The text has to match the logged message letter for letter, so the two must change together.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("invaild package position!"), std::string::npos);
    EXPECT_EQ(counts(*package), (std::vector<int>{5, 5}));
    EXPECT_EQ(package->getEmptyCellCount(), 0);

    // Nothing placed at all: the whole count comes back.
    auto full = bag(0);
    EXPECT_EQ(full->addGood(potions(3)), 3);
}

TEST_F(GoodPackageTest, AStackLimitBelowOneCountsAsOne) {
    auto package = bag(8);
    Good good = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kLimitless);
    good->setProperty(BaseGood::kCount, 3);
    // Each unit needs a cell of its own once the limit is taken as 1, so 3 units need 3 cells.
    EXPECT_EQ(good->getNeedCellCount(), 3);
    EXPECT_TRUE(package->canAddGood(good));
    EXPECT_EQ(package->addGood(good), 0);
    EXPECT_EQ(counts(*package), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
    // A fresh stack is needed, as adding has split the first one. Its 3 units do not fit into two
    // cells of one.
    Good three = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kLimitless);
    three->setProperty(BaseGood::kCount, 3);
    EXPECT_FALSE(bag(2)->canAddGood(three));
}

TEST_F(GoodPackageTest, RoomTest) {
    struct Case {
        const char* name;
        int unlocked;
        std::vector<int> held;  // potion counts in the first cells
        int incoming;
        bool fits;
    };
    // Room is the free space in matching stacks plus 5 for each empty unlocked cell. In the last
    // case the stack of 4 has 1 left and the empty cell 5, which is just enough for 6.
    const Case cases[] = {
        {"6 units, one empty cell of 5", 1, {}, 6, false},
        {"5 units, one empty cell of 5", 1, {}, 5, true},
        {"4 onto a stack of 1, no empty cell", 1, {1}, 4, true},
        {"5 onto a stack of 1, no empty cell", 1, {1}, 5, false},
        {"6 over a stack of 4 and an empty cell", 2, {4}, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = bag(c.unlocked);
        for (size_t i = 0; i < c.held.size(); ++i) package->addGood(0, int(i), potions(c.held[i]));
        EXPECT_EQ(package->canAddGood(potions(c.incoming)), c.fits);
    }
    // A package without rows takes only nothing.
    auto none = GoodPackage::create(0, 4);
    EXPECT_FALSE(none->canAddGood(potions(1)));
    // A count of 0 needs no cell, so it fits even where there are none.
    EXPECT_TRUE(none->canAddGood(potions(0)));
}

TEST_F(GoodPackageTest, RemovingTakesFromTheGoodsOwnCellFirst) {
    struct Case {
        const char* name;
        int flag;
        int remove;
        std::vector<int> after;  // cell 0 holds another stack of 5, cell 1 the given good's 3
    };
    // Removing 4 with flag 0 takes the good's own 3 and then 1 of the other 5, leaving 4 and 0.
    // With flag 1 the walk starts at the first cell, which covers all 4 and leaves 1 and 3.
    const Case cases[] = {
        {"own cell first, then the others", 0, 4, {4, 0}},
        {"own cell covers it", 0, 2, {5, 1}},
        {"flag 1 walks row-major", 1, 4, {1, 3}},
        {"everything", 0, 8, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = bag(8);
        package->addGood(0, 0, potions(5));
        Good mine = potions(3);
        package->addGood(0, 1, mine);
        // The good passed in says both which kind to remove and, with flag 0, which cell to start
        // from.
        EXPECT_EQ(package->removeGood(mine, c.remove, c.flag), 0);
        EXPECT_EQ(countAt(*package, 0, 0), c.after[0]);
        EXPECT_EQ(countAt(*package, 0, 1), c.after[1]);
        // Six of the eight cells start out empty, and each stack that falls to 0 frees its cell.
        const int emptied = (c.after[0] == 0) + (c.after[1] == 0);
        EXPECT_EQ(package->getEmptyCellCount(), 6 + emptied);
    }
}

TEST_F(GoodPackageTest, AShortRemovalChangesNothing) {
    auto package = bag(8);
    package->addGood(0, 0, potions(5));
    Good mine = potions(3);
    package->addGood(0, 1, mine);
    // 9 are asked for and 8 are held, so the shortage of 1 is returned and nothing is taken.
    // Unlike adding, a result other than 0 here does not mean that part of the work was done.
    EXPECT_EQ(package->removeGood(mine, 9, 0), 1);
    EXPECT_EQ(counts(*package), (std::vector<int>{5, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(package->getEmptyCellCount(), 6);
    // A good the package does not hold at all.
    EXPECT_EQ(package->removeGood(piece(GoodsTestData::kSword), 1, 1), 1);
}

TEST_F(GoodPackageTest, SortingGroupsByKindNewFirstWornFirst) {
    auto package = bag(8);
    // The goods are placed with gaps between them, so the test also shows that sorting closes the
    // gaps.
    Good sword = piece(GoodsTestData::kSword);
    sword->setProperty(BaseGood::kNew, 0);
    Good helmet = piece(GoodsTestData::kHelmet);  // new
    Good ring = piece(GoodsTestData::kRing);
    ring->setProperty(BaseGood::kNew, 0);
    ring->setProperty(BaseGood::kWorn, 1);
    Good potion = potions(2);
    package->addGood(0, 0, sword);
    package->addGood(0, 2, helmet);
    package->addGood(1, 0, ring);
    package->addGood(1, 3, potion);

    EXPECT_EQ(package->sort(), 0);
    // Sundry goods first; then each front insertion before the earlier ones.
    EXPECT_EQ(package->getGood(engine::Vec2(0, 0)), potion);
    // Among the equipment the worn ring leads although it is not new, then the new helmet, then
    // the old unworn sword.
    EXPECT_EQ(package->getGood(engine::Vec2(0, 1)), ring);
    EXPECT_EQ(package->getGood(engine::Vec2(0, 2)), helmet);
    EXPECT_EQ(package->getGood(engine::Vec2(0, 3)), sword);
    EXPECT_EQ(package->getGood(engine::Vec2(1, 0)), nullptr);
    EXPECT_EQ(package->getEmptyCellCount(), 4);
}

TEST_F(GoodPackageTest, SortingMergesStacksAndTheirNewFlags) {
    struct Case {
        const char* name;
        int firstNew, secondNew;
        int mergedNew;
    };
    // A merged stack counts as new only if both parts were new.
    const Case cases[] = {{"both new", 1, 1, 1}, {"first old", 0, 1, 0}, {"second old", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = bag(8);
        Good a = potions(3);
        a->setProperty(BaseGood::kNew, c.firstNew);
        Good b = potions(3);
        b->setProperty(BaseGood::kNew, c.secondNew);
        package->addGood(0, 1, a);
        package->addGood(1, 2, b);
        package->sort();
        // 3 + 3 with limit 5: a full stack and the rest.
        const Good first = package->getGood(engine::Vec2(0, 0));
        const Good second = package->getGood(engine::Vec2(0, 1));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->getProperty(BaseGood::kCount) + second->getProperty(BaseGood::kCount), 6);
        // The first stack is filled up from the second: 3 takes 2 to reach 5, and 1 stays behind.
        EXPECT_EQ(a->getProperty(BaseGood::kCount), 5);
        EXPECT_EQ(a->getProperty(BaseGood::kNew), c.mergedNew);
        // The leftover stack gets the merged flag too, so in the case "first old" it loses the new
        // flag it had.
        EXPECT_EQ(b->getProperty(BaseGood::kNew), c.mergedNew);
        EXPECT_EQ(package->getEmptyCellCount(), 6);
    }
}

TEST_F(GoodPackageTest, SortingAFullGridFillsItExactly) {
    auto package = bag(20);
    // With all 20 cells taken, sorting has no spare cell and must find a place for every ring
    // again. The last index, 19, is row 4, column 3.
    for (int i = 0; i < 20; ++i) package->addGood(i / 4, i % 4, piece(GoodsTestData::kRing));
    EXPECT_EQ(package->getEmptyCellCount(), 0);
    package->sort();
    EXPECT_EQ(package->getEmptyCellCount(), 0);
    EXPECT_NE(package->getGood(engine::Vec2(4, 3)), nullptr);
}

TEST_F(GoodPackageTest, CountsSumPerKindAndId) {
    auto package = bag(8);
    Good first = potions(5);
    package->addGood(1, 0, piece(GoodsTestData::kSword));
    package->addGood(0, 1, first);
    package->addGood(0, 3, potions(2));
    package->addGood(1, 1, tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kStone));

    const auto infos = package->getGoodsCountInfos();
    ASSERT_EQ(infos.size(), 3u);
    // Ordered by kind, then id: stone (1/3), potion (1/6), sword (2/0).
    EXPECT_EQ(infos[0].good->getProperty(BaseGood::kId), GoodsTestData::kStone);
    // The good reported for a kind is the first one met row by row, here the stack in row 0,
    // column 1; the count adds up both stacks, 5 + 2 = 7.
    EXPECT_EQ(infos[1].good, first);
    EXPECT_EQ(infos[1].count, 7);
    EXPECT_EQ(infos[2].good->getType(), BaseGood::eEquipment);

    // Narrowed by kind and detail type, which leaves out the stone although it is a sundry good as
    // well.
    const auto potionsOnly = package->getGoodsCountInfosByDetailType(BaseGood::eSundry, 2);
    ASSERT_EQ(potionsOnly.size(), 1u);
    EXPECT_EQ(potionsOnly[0].count, 7);

    // Asking about a good that is not in the package returns that same object, with the number the
    // package holds of its kind and id. Its own unit is not counted, so the result is 7 and not 8.
    Good outsider = potions(1);
    EXPECT_EQ(package->getGoodCountInfo(outsider).good, outsider);
    EXPECT_EQ(package->getGoodCountInfo(outsider).count, 7);
    EXPECT_EQ(package->getGoodCountInfo(piece(GoodsTestData::kRing)).count, 0);
}

TEST_F(GoodPackageTest, ClearingCells) {
    auto package = bag(8);
    package->addGood(0, 0, potions(1));
    // Row 5 and column 4 are each one past the end of the grid. Both calls log a message and leave
    // the cells and the empty count alone.
    testing::internal::CaptureStdout();
    package->clearCell(5, 0);
    package->clearCell(0, 4);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("invalid package row value 5!"), std::string::npos) << log;
    EXPECT_NE(log.find("invalid package column value 4!"), std::string::npos) << log;
    EXPECT_EQ(package->getEmptyCellCount(), 7);
    package->clearCell(0, 1);  // empty: nothing changes
    // Clearing a cell that is already empty must not raise the empty count a second time.
    EXPECT_EQ(package->getEmptyCellCount(), 7);
    package->clearCell(0, 0);
    EXPECT_EQ(package->getEmptyCellCount(), 8);

    package->addGood(0, 2, potions(1));
    package->clear();
    EXPECT_EQ(package->getEmptyCellCount(), 8);
    EXPECT_EQ(package->getGoodsCountInfos().size(), 0u);
}

TEST_F(GoodPackageTest, PlacingIntoATakenCellIsFatal) {
    auto package = bag(8);
    package->addGood(0, 0, potions(1));
    // Adding at a given cell does not stack, though 1 + 1 would be within the limit of 5: the cell
    // has to be empty, and an assertion ends the process if it is not. The pattern is a regular
    // expression, hence the escaped brackets.
    EXPECT_DEATH(package->addGood(0, 0, potions(1)), "package_\\[row\\]\\[column\\]==nullptr");
}

}  // namespace
