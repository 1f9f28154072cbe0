/*
 * Checks that one shared random engine repeats its sequence after seeding and that its helpers
 * respect their bounds.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"

using engine::RandomHelper;

TEST(Random, SeedRepeatsTheSequence) {
    RandomHelper::seed(42);
    const uint32_t a = RandomHelper::next(), b = RandomHelper::next();
    RandomHelper::seed(42);
    EXPECT_EQ(RandomHelper::next(), a);
    EXPECT_EQ(RandomHelper::next(), b);
    // Plain MT19937: the 10000th draw of the default seed is a known value.
    RandomHelper::seed(5489);
    RandomHelper::getEngine().discard(9999);
    EXPECT_EQ(RandomHelper::next(), 4123659995u);
}

TEST(Random, RangesStayInBounds) {
    RandomHelper::seed(7);
    bool sawMin = false, sawMax = false;
    // With six possible values, 2000 draws from a fixed seed reach both inclusive ends.
    for (int i = 0; i < 2000; ++i) {
        const double u = RandomHelper::random01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const int r = RandomHelper::randomInt(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 3);
        sawMin |= r == -2;
        sawMax |= r == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
    EXPECT_EQ(RandomHelper::randomInt(5, 5), 5);
    // With the bounds reversed, the first argument comes back.
    EXPECT_EQ(RandomHelper::randomInt(5, 1), 5);
}
