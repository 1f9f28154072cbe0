/*
 * Checks the damage arithmetic as pure functions: base damage, debuff percentage and random
 * spread. The random fraction is passed in, so every result is exact and repeatable.
 */
#include <gtest/gtest.h>

#include "game/Game/SceneObject/DamageFormula.h"

namespace tw::damage {
namespace {

// The damage before critical and spread, at the limits of the defence
// term's divisor D + 200 L.
TEST(DamageFormulaTest, DefenceTermAtItsLimits) {
    // The rows fit (A + 1) * (1 - D / (D + 200 L)), cut to a whole number: 101 * (1 - 100 / 300) =
    // 67.3 gives 67. With D = -199 the divisor is 1, hence 101 * 200 = 20200.
    struct Case {
        const char* name;
        float attack, defence, level, power;
        int32_t damage;
    } cases[] = {
        {"A 100, D 100, L 1", 100, 100, 1, 0, 67},
        {"no defence", 100, 0, 1, 0, 101},
        {"the power bonus is added to the attack", 100, 0, 1, 2500, 102},
        {"0 / 0: the defence takes nothing", 100, 0, 0, 0, 101},
        {"D + 200 L = 0", 100, -200, 1, 0, 101},
        {"D + 200 L below 0", 100, -201, 1, 0, 101},
        {"D + 200 L just above 0", 100, -199, 1, 0, 20200},
        {"a negative level", 100, 100, -1, 0, 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(baseDamage(c.attack, c.defence, c.level, c.power), c.damage) << c.name;
}

TEST(DamageFormulaTest, DebuffPercentIsClampedAndLowersTheValue) {
    struct Case {
        int32_t strength, resistance, percent;
        float lowered;  // of 100
    } cases[] = {
        {30, 10, 20, 80}, {101, 0, 100, 0}, {100, 0, 100, 0}, {99, 0, 99, 1},
        {150, 0, 100, 0}, {10, 30, 0, 100}, {0, 0, 0, 100},
    };
    // The percentage is strength minus resistance held to 0..100, so 10 - 30 gives 0 and leaves
    // the value whole.
    for (const Case& c : cases) {
        EXPECT_EQ(debuffPercent(c.strength, c.resistance), c.percent) << c.strength << " - " << c.resistance;
        EXPECT_FLOAT_EQ(lowered(100, c.percent), c.lowered) << c.strength << " - " << c.resistance;
    }
}

// Plus or minus 5 %: 67 spreads over 64..70; below 20 nothing spreads.
TEST(DamageFormulaTest, SpreadCoversFivePercentEachWay) {
    EXPECT_EQ(spread(67, 0.0f), 64);
    // The fraction stays below 1; 5 % of 67 is 3.35, cut to 3.
    EXPECT_EQ(spread(67, 0.99999f), 70);
    EXPECT_EQ(spread(67, 0.5f), 67);
    // 5 % of 19 is 0.95, cut to 0; 20 is the first value with a spread of 1.
    EXPECT_EQ(spread(19, 0.99999f), 19);
    EXPECT_EQ(spread(20, 0.0f), 19);
}

}  // namespace
}  // namespace tw::damage
