/*
 * Checks the life of an equipment piece: creation from a data row, random rolls, fight value,
 * saving, loading and cloning. Most tests build a piece through make and read it back through its
 * integer-keyed properties and its two lists, strengthen grades and rare attributes. Random
 * results come from the shared engine::RandomHelper, so a test that sweeps seeds sets the seed
 * right before the call that draws. The save tests turn a piece into an encoded row, edit that row
 * by key and hand it back to createGoodByType.
 */
#include "game/Game/Goods/Equipment.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/game/Game/Goods/GoodsTestData.h"

namespace {

using tw::BaseGood;
using tw::Equipment;
using tw::test::GoodsTestData;
using Good = std::shared_ptr<BaseGood>;

// The cast is unchecked, so id has to name a good that createGoodByType really builds as an
// Equipment.
std::shared_ptr<Equipment> make(int id) {
    return std::static_pointer_cast<Equipment>(tw::createGoodByType(BaseGood::eEquipment, id));
}

class EquipmentTest : public tw::test::GoodsDataTest {
protected:
    // One good's row as the save writes it, read back from a table in memory.
    static BaseGood::SavedRow savedRowOf(const BaseGood& good) {
        // Each call opens its own in-memory database, so rows of different goods never mix. The
        // row is returned by value and outlives the table. Key 7 is arbitrary but must be the same
        // in save and in the lookup, because at() throws when the encoded key is absent.
        auto db = std::make_shared<tw::SQLite>();
        EXPECT_EQ(db->openPlain(":memory:"), 0);
        tw::KVStorage2D table(db, "goods");
        good.save(table, 7);
        return table.rows().at(tw::IntCode::encode(7));
    }
};

TEST_F(EquipmentTest, CreationFillsTheRowsProperties) {
    auto sword = make(GoodsTestData::kSword);
    // Only properties with a fixed outcome belong here. Rolled ones such as kAttack change with
    // the random state and are covered by the bounds test.
    const std::pair<int, int> expected[] = {
        {BaseGood::kType, 2}, {BaseGood::kId, 0}, {BaseGood::kStackLimit, 1}, {BaseGood::kCount, 1},
        {BaseGood::kWorn, 0}, {BaseGood::kPackage, 0}, {BaseGood::kDetailType, 0}, {BaseGood::kHeroRole, 0},
        {BaseGood::kWearLevel, 1}, {BaseGood::kPrice, 50}, {BaseGood::kQuality, 1}, {BaseGood::kPartSlot, 1},
        {BaseGood::kPartImage, 5}, {BaseGood::kGlowSlot, 1}, {BaseGood::kSet, 0}, {BaseGood::kStrengthenLevel, 0},
        {BaseGood::kMaxStrengthenLevel, 5}, {BaseGood::kStrengthenRow, 0}, {BaseGood::kGem1, -1},
        {BaseGood::kGem4, -1}, {BaseGood::kNew, 1}, {BaseGood::kInLimitedStorage, 0}};
    for (auto [key, value] : expected) EXPECT_EQ(sword->getProperty(key), value) << "key " << key;
    EXPECT_EQ(sword->getName(), "sword");
    EXPECT_EQ(sword->getDescription(), "about sword");
    EXPECT_EQ(sword->getIcon().source, 0);
    EXPECT_EQ(sword->getIcon().animationId, 21);
    EXPECT_EQ(sword->getIcon().actionId.getValue(), 0u);
    EXPECT_TRUE(sword->getStrengthenQualities().empty());
    EXPECT_EQ(make(GoodsTestData::kStaff)->getProperty(BaseGood::kSet), -1);
}

// Over many seeds: every roll inside its bounds (both reached), the rolled
// copy equal to the value, the gem slots within the row's count.
TEST_F(EquipmentTest, RollsStayInsideTheirBounds) {
    std::set<int> attacks, criticals, slots;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // The rolls happen while the piece is created, so seeding has to come before make. A
        // failing seed then gives the same piece again.
        engine::RandomHelper::seed(seed);
        auto sword = make(GoodsTestData::kSword);
        const int attack = sword->getProperty(BaseGood::kAttack);
        const int critical = sword->getProperty(BaseGood::kCritical);
        ASSERT_GE(attack, 20);
        ASSERT_LE(attack, 30);
        ASSERT_GE(critical, 50);
        ASSERT_LE(critical, 100);
        ASSERT_EQ(sword->getProperty(BaseGood::kHP), 0);
        // Each rolled value from kHP to kCritical has its copy nine keys further on, so the test
        // relies on that distance between the two key ranges.
        for (int k = BaseGood::kHP; k <= BaseGood::kCritical; ++k)
            ASSERT_EQ(sword->getProperty(k + 9), sword->getProperty(k));
        const int open = sword->getProperty(BaseGood::kGemSlots);
        ASSERT_GE(open, 0);
        ASSERT_LE(open, 2);
        attacks.insert(attack);
        criticals.insert(critical);
        slots.insert(open);
    }
    // Reaching both ends depends on the number of seeds: kCritical alone has 51 possible values,
    // and a much shorter sweep could miss 50 or 100.
    EXPECT_EQ(*attacks.begin(), 20);
    EXPECT_EQ(*attacks.rbegin(), 30);
    EXPECT_EQ(*criticals.begin(), 50);
    EXPECT_EQ(*criticals.rbegin(), 100);
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
}

TEST_F(EquipmentTest, RareDrawsNeverRepeatAndTakeEveryCount) {
    // Column 38 = 0 and column 36 = 3: 0 to 3 attributes of rows 1 to 3.
    std::set<size_t> sizes;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        engine::RandomHelper::seed(seed);
        auto sword = make(GoodsTestData::kSword);
        const auto& rare = sword->getRareAttributes();
        ASSERT_LE(rare.size(), 3u);
        // A set drops duplicates, so equal sizes mean that no row was drawn twice.
        ASSERT_EQ(std::set<int>(rare.begin(), rare.end()).size(), rare.size()) << "seed " << seed;
        for (int row : rare) ASSERT_TRUE(row >= 1 && row <= 3) << row;
        sizes.insert(rare.size());
    }
    EXPECT_EQ(sizes, (std::set<size_t>{0, 1, 2, 3}));
}

TEST_F(EquipmentTest, RareCountsAndWeights) {
    // rare is the exact list expected under every seed, except for kFixedBlade, whose entry stays
    // empty and is not read.
    struct Case {
        const char* name;
        int id;
        std::vector<int> rare;
    };
    const Case cases[] = {
        // A fixed count of 1 over a list of two entries, one of another kind.
        {"entries of other kinds are no candidates", GoodsTestData::kRing, {6}},
        {"more wanted than the list holds", GoodsTestData::kRareHeavy, {}},
        {"weight 0 is never drawn", GoodsTestData::kWeightless, {}},
        {"both candidates, each once", GoodsTestData::kFixedBlade, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            engine::RandomHelper::seed(seed);
            auto piece = make(c.id);
            std::vector<int> rare = tw::test::rowsOf(piece->getRareAttributes());
            // Both rows are always drawn but their order may vary with the seed, so the list is
            // sorted before it is compared with 1 and 3.
            if (c.id == GoodsTestData::kFixedBlade) {
                std::sort(rare.begin(), rare.end());
                ASSERT_EQ(rare, (std::vector<int>{1, 3}));
            } else {
                ASSERT_EQ(rare, c.rare);
            }
        }
    }
}

TEST_F(EquipmentTest, FightValueInSinglePrecisionWithGemsAndRareAttributes) {
    auto blade = make(GoodsTestData::kFixedBlade);
    // HP 500, vitality 10, attack 100, defence 40, power 5, hit 60, dodge 70,
    // critical 250: 83.33 + 20 + 0.75 + 1.5 + 3 + 3.5 + 25 + 20 = 157.08.
    // The rare attributes are drawn after it: a fresh piece leaves them out.
    EXPECT_EQ(blade->getProperty(BaseGood::kFightValue), 157);
    // Rows 1 and 3 add their bonuses 1 and 3.
    EXPECT_EQ(blade->computeFightValue(), 161);
    // computeFightValue also stores its result in the property, replacing the 157 set at creation.
    EXPECT_EQ(blade->getProperty(BaseGood::kFightValue), 161);

    // The gems go into the first and third slots, leaving the second untouched, so the sum must
    // not stop at a gap between gems.
    blade->setProperty(BaseGood::kGem1, GoodsTestData::kRuby);
    blade->setProperty(BaseGood::kGem1 + 2, GoodsTestData::kSapphire);
    // The order is HP, attack, defence, hit, dodge, critical. For example, attack becomes 100 + 10
    // = 110 and HP 500 + 100 = 600 in the sum below, while dodge gains 0 and keeps its 3.5.
    EXPECT_EQ(blade->getInlayAttributes(), (std::array<int32_t, 6>{100, 10, 20, 30, 0, 250}));
    // 110 / 1.2 + 60 * 0.5 + 0.75 + 1.5 + 90 * 0.05 + 3.5 + 500 * 0.1 + 600 / 25
    // = 205.92, then + 4.
    EXPECT_EQ(blade->computeFightValue(), 209);
}

TEST_F(EquipmentTest, SavedRowsGiveThePieceBackWithItsLists) {
    auto blade = make(GoodsTestData::kFixedBlade);
    // Starting from a real saved row keeps all the other properties valid, so only the entries
    // changed below differ.
    BaseGood::SavedRow row = savedRowOf(*blade);
    // Five strengthen grades and four rare attributes, written as the save does.
    for (uint32_t i = 0; i < 5; ++i) row[tw::IntCode::encode(0x1000000 | i)] = tw::IntCode::encode((i * 3) % 4);
    // List entries are keyed by a list marker in the high bits and the index in the low bits. The
    // grades come out as 0, 3, 6 % 4 = 2, 9 % 4 = 1 and 12 % 4 = 0, the rare rows as 6, 5, 4, 3.
    // Neither list is sorted, so a load that reordered entries would fail.
    for (uint32_t i = 0; i < 4; ++i) row[tw::IntCode::encode(0x2000000 | i)] = tw::IntCode::encode(6 - i);
    row[tw::IntCode::encode(BaseGood::kAttack)] = tw::IntCode::encode(123);

    // Values from the row must win over those the creation would roll or draw, which is why attack
    // is expected to be 123 afterwards.
    auto loaded = std::static_pointer_cast<Equipment>(tw::createGoodByType(2, GoodsTestData::kFixedBlade, row));
    EXPECT_EQ(loaded->getStrengthenQualities(), (std::vector<int>{0, 3, 2, 1, 0}));
    EXPECT_EQ(tw::test::rowsOf(loaded->getRareAttributes()), (std::vector<int>{6, 5, 4, 3}));
    EXPECT_EQ(loaded->getProperty(BaseGood::kAttack), 123);
    EXPECT_EQ(loaded->getName(), "fixed blade +5");

    // Its own save writes exactly that row again.
    EXPECT_EQ(savedRowOf(*loaded), row);
}

TEST_F(EquipmentTest, ClonesCopyBothListsAndAreNotWornNorStored) {
    auto blade = make(GoodsTestData::kFixedBlade);
    BaseGood::SavedRow row = savedRowOf(*blade);
    row[tw::IntCode::encode(0x1000000)] = tw::IntCode::encode(2);
    // The worn and storage flags are set in the source on purpose; otherwise the zeros expected in
    // the copy would prove nothing.
    row[tw::IntCode::encode(BaseGood::kWorn)] = tw::IntCode::encode(1);
    row[tw::IntCode::encode(BaseGood::kInUnlimitedStorage)] = tw::IntCode::encode(1);
    auto source = std::static_pointer_cast<Equipment>(tw::createGoodByType(2, GoodsTestData::kFixedBlade, row));
    // Changed after loading, so the copy can only show 999 if clone takes the current properties
    // and not those of the data row.
    source->setProperty(BaseGood::kAttack, 999);
    const std::vector<int> sourceRare = tw::test::rowsOf(source->getRareAttributes());

    auto copy = std::static_pointer_cast<Equipment>(source->clone());
    EXPECT_EQ(copy->getProperty(BaseGood::kAttack), 999);
    EXPECT_EQ(copy->getStrengthenQualities(), source->getStrengthenQualities());
    EXPECT_EQ(tw::test::rowsOf(copy->getRareAttributes()), sourceRare);
    EXPECT_EQ(copy->getProperty(BaseGood::kWorn), 0);
    EXPECT_EQ(copy->getProperty(BaseGood::kInLimitedStorage), 0);
    EXPECT_EQ(copy->getProperty(BaseGood::kInUnlimitedStorage), 0);
    EXPECT_EQ(source->getProperty(BaseGood::kWorn), 1);

    // cloneFull draws the copy's rare attributes; the source keeps its own.
    auto sword = make(GoodsTestData::kSword);
    // Taken before any cloning, so the loop can show that drawing for a copy leaves the source's
    // list alone.
    const std::vector<int> swordRare = tw::test::rowsOf(sword->getRareAttributes());
    std::set<std::vector<int>> drawn;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::RandomHelper::seed(seed);
        auto full = std::static_pointer_cast<Equipment>(sword->cloneFull());
        ASSERT_EQ(tw::test::rowsOf(sword->getRareAttributes()), swordRare);
        // Only the rare attributes are drawn anew; the attack already rolled is carried over.
        ASSERT_EQ(full->getProperty(BaseGood::kAttack), sword->getProperty(BaseGood::kAttack));
        drawn.insert(tw::test::rowsOf(full->getRareAttributes()));
    }
    // More than one distinct list over the 40 seeds shows that the copies really draw and do not
    // just repeat the source's list.
    EXPECT_GT(drawn.size(), 1u);
}

}  // namespace
