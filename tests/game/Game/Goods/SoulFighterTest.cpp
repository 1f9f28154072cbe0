#include <gtest/gtest.h>

#include "game/Game/Goods/SoulFighter.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"

namespace tw::test {
namespace {

using SoulFighterTest = GoodsGameTest;

std::shared_ptr<SoulFighter> fighter(int id) {
    return std::static_pointer_cast<SoulFighter>(createGoodByType(BaseGood::eSoulFighter, id));
}

// The statistic each growth slot raises, slot k of fighter f growing by
// 100 * (k + 1) + f.
constexpr int kSlotProperty[8] = {13, 14, 16, 18, 17, 19, 20, 21};

struct AddLevelsCase {
    const char* name;
    int startLevel;
    int asked;
    int expectedLevel;
};

class AddLevelsTest : public GoodsGameTest, public ::testing::WithParamInterface<AddLevelsCase> {};

TEST_P(AddLevelsTest, RaisesAtMostTenLevelsUpToTheMaximum) {
    const AddLevelsCase& c = GetParam();
    auto soul = fighter(1);  // maximum level 20
    soul->setProperty(BaseGood::kSoulLevel, c.startLevel);
    std::map<int, int> before;
    for (int key : kSlotProperty) before[key] = soul->getProperty(key);

    EXPECT_EQ(soul->addLevels(c.asked), 0);
    EXPECT_EQ(soul->getProperty(BaseGood::kSoulLevel), c.expectedLevel);
    // Every level raised the statistic of its old level's slot.
    std::map<int, int> expected = before;
    for (int level = c.startLevel; level < c.expectedLevel; ++level) {
        const int slot = level % 8;
        expected[kSlotProperty[slot]] += 100 * (slot + 1) + 1;
    }
    for (int key : kSlotProperty) EXPECT_EQ(soul->getProperty(key), expected[key]) << "property " << key;
    EXPECT_TRUE(game().isSaveRequested());
}

INSTANTIATE_TEST_SUITE_P(Levels, AddLevelsTest,
                         ::testing::Values(AddLevelsCase{"TenFromZero", 0, 10, 10},
                                           AddLevelsCase{"ElevenAsked", 0, 11, 10},
                                           AddLevelsCase{"ThreeAsked", 5, 3, 8},
                                           AddLevelsCase{"CappedByMaximum", 15, 10, 20},
                                           AddLevelsCase{"OneBelowMaximum", 19, 10, 20},
                                           AddLevelsCase{"AtMaximum", 20, 10, 20},
                                           AddLevelsCase{"NoneAsked", 4, 0, 4},
                                           AddLevelsCase{"NegativeAsked", 4, -3, 4}),
                         [](const ::testing::TestParamInfo<AddLevelsCase>& info) { return info.param.name; });

TEST_F(SoulFighterTest, AddLevelsRecomputesTheFightValue) {
    auto soul = fighter(0);
    const int before = soul->getProperty(BaseGood::kFightValue);
    soul->addLevels(3);
    EXPECT_GT(soul->getProperty(BaseGood::kFightValue), before);
    EXPECT_EQ(soul->getProperty(BaseGood::kFightValue), soul->computeFightValue());
}

}  // namespace
}  // namespace tw::test
