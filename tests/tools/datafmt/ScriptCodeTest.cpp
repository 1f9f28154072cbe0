#include <gtest/gtest.h>

#include "tools/datafmt/ScriptCode.h"

namespace {

using tw::datafmt::encodeCommands;
using tw::datafmt::encodeTrigger;
using tw::datafmt::ScriptCommand;
using tw::datafmt::TriggerTest;

using Bytes = std::vector<uint8_t>;

// Golden bytes written by hand from the interpreter's layout: kind and test
// count, then each test's type and fields (mission and variable tests: 2,
// 1, 2 bytes; hero-value tests: 2, 2, 1, 2; other types none), big-endian.
TEST(ScriptCode, TriggerBytesFollowTheTestWidths) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(encodeTrigger(0,
                              {{0, {3, 2, 100}}, {2, {7, 1, -2}}, {6, {0, 8, 4, 300}}, {5, {}}},
                              out, error))
        << error;
    Bytes expected = {0x00, 0x04,                                // kind 0, four tests
                      0x00, 0x00, 0x03, 0x02, 0x00, 0x64,        // mission 3 == 100
                      0x02, 0x00, 0x07, 0x01, 0xFF, 0xFE,        // variable 7 >= -2
                      0x06, 0x00, 0x00, 0x00, 0x08, 0x04, 0x01, 0x2C,  // hero value 8 < 300
                      0x05};                                     // a test without fields
    EXPECT_EQ(out, expected);
}

// Command widths by opcode: dialogue (10) 1, 2, 1, 2, 2; an opcode without
// a step (9) still carries its row, 1, 2, 2; the multiple move (30) a
// 16-bit group count, then seven 16-bit values a group.
TEST(ScriptCode, CommandBytesFollowTheOpcodeWidths) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(encodeCommands({{10, {0, 5, 1, 2, 7}}, {9, {3, -1, 4}}, {30, {1, 0, 3, 4, 1, 0, 2}}, {26, {40}}}, out,
                               error))
        << error;
    Bytes expected = {0x04,                                            // four commands
                      0x0A, 0x00, 0x00, 0x05, 0x01, 0x00, 0x02, 0x00, 0x07,
                      0x09, 0x03, 0xFF, 0xFF, 0x00, 0x04,
                      0x1E, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
                      0x1A, 0x00, 0x28};
    EXPECT_EQ(out, expected);
}

TEST(ScriptCode, RefusesWhatTheInterpreterWouldMisread) {
    struct Case {
        const char* name;
        std::vector<ScriptCommand> commands;
        const char* message;
    } cases[] = {
        {"a byte field over 255", {{10, {0, 5, 256, 2, 7}}}, "value 2: 256 does not fit one byte"},
        {"a 16-bit field over 32767", {{26, {40000}}}, "does not fit 16 bits"},
        {"too few values", {{15, {1, 1}}}, "takes 3 values, not 2"},
        {"an opcode without a step takes its row", {{9, {1}}}, "takes 3 values, not 1"},
        {"an opcode beyond the width table", {{40, {}}}, "beyond 39"},
        {"a broken move group", {{30, {1, 2, 3}}}, "groups of seven"},
        {"a negative opcode", {{-1, {}}}, "beyond 39"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string error;
        EXPECT_FALSE(encodeCommands(c.commands, out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    Bytes out;
    std::string error;
    EXPECT_FALSE(encodeTrigger(1, {{0, {3, 2}}}, out, error));
    EXPECT_NE(error.find("takes 3 values"), std::string::npos) << error;
    EXPECT_FALSE(encodeTrigger(1, {{4, {1}}}, out, error)) << "the interpreter reads no fields for type 4";
}

}  // namespace
