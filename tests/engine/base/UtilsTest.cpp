/*
 * Checks rounding up to a power of two and the engine's own atof. That atof differs from the C
 * library's in keeping at most seven digits after the point and in reading '.' as the decimal
 * point whatever the locale.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/base/Utils.h"
#include "tests/engine/base/CommaLocale.h"

using engine::nextPOT;
namespace utils = engine::utils;

TEST(NextPOT, Table) {
    // Powers of two map to themselves. Above 0x80000000 the next power would be 2^32, which a
    // uint32_t can't hold, so the answer is 0.
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 0},      {1, 1},         {2, 2},          {3, 4},         {5, 8},
                 {8, 8},      {1023, 1024},   {1025, 2048},    {0x80000000u, 0x80000000u},
                 {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) EXPECT_EQ(nextPOT(c.in), c.out) << c.in;
}

TEST(Atof, KeepsSevenDigitsAfterThePoint) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12.0},
        {"0.12345678", 0.1234567},  // the eighth digit is dropped
        {"0.1234567", 0.1234567},
        {"0.123456", 0.123456},
        {"1.23456789e-05", 1.2345678e-05},  // the exponent behind them still counts
        {"-3.14159265358979", -3.1415926},
        {"7.", 7.0},
        {"1e3", 1000.0},
        {"  -2.5abc", -2.5},  // stops at the first character that does not fit
        {"abc", 0.0},
        {"", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(utils::atof(c.text), c.value) << c.text;
    EXPECT_EQ(utils::atof(nullptr), 0.0);
}

TEST(Atof, LongTextIsSafe) {
    std::string text = "1." + std::string(400, '5');
    EXPECT_DOUBLE_EQ(utils::atof(text.c_str()), 1.5555555);
    // The digits that matter come after 300 zeros, so shortening long text to a fixed length would
    // lose the 7.25.
    std::string zeros = std::string(300, '0') + "7.25";
    EXPECT_DOUBLE_EQ(utils::atof(zeros.c_str()), 7.25);
}

TEST(Atof, IgnoresTheProcessLocale) {
    // Declared before the locale changes, so its destructor also runs when GTEST_SKIP returns
    // early.
    LocaleGuard guard;
    if (!enterCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_DOUBLE_EQ(std::atof("1.5"), 1.0);  // the C library now stops at '.'
    EXPECT_DOUBLE_EQ(utils::atof("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(utils::atof("1.2345678e-05"), 1.2345678e-05);
    EXPECT_DOUBLE_EQ(utils::atof("1,5"), 1.0);  // data files never use a comma
}
