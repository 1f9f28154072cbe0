/*
 * Checks the script code tools in both directions. The first tests compare the encoders' output
 * with bytes written by hand and feed them values they must refuse. The later ones start from
 * script text, which goes through assembler, encoder, decoder and disassembler and must come out
 * unchanged, and then try faulty text and damaged bytes. Refusals are mostly recognised by a
 * fragment of the error message, so rewording a message in the tools can break a case here.
 */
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
    // Comparisons travel as one-byte codes: 2 is ==, 1 is >=, 4 is <. The hero test's leading 0 is
    // a 16-bit field of its own ahead of the 8.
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
    // The values of the multiple move hold no group count. The encoder derives it, here 7 values /
    // 7 = 1, and writes 00 01 ahead of them.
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
    // The value named in the first message is counted from zero: 256 sits at index 2 of the
    // dialogue row. The 16-bit fields are signed, so 40000 is refused although it would fit two
    // unsigned bytes.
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

namespace {

using namespace tw::datafmt;

// Assembler, bytes, disassembler and back: the same text and bytes.
TEST(ScriptAssembler, RoundTrip) {
    // The text must already be in the form the disassembler prints, or the comparison fails: op9
    // for an opcode without a step, storyText for a variable that has a name, 12 for one that has
    // none. The moveObjects line holds fourteen values, two groups of seven.
    const std::string commands =
        "moveObject 3 0 10 11 4 1 5\n"
        "dialog 0 5 1 2 7\n"
        "variable storyText 1 3\n"
        "variable 12 0 -4\n"
        "op9 1 2 3\n"
        "moveObjects 1 0 2 3 0 1 9 2 0 4 5 6 0 1\n"
        "tutorial 2\n"
        "addNewGoods 0 1 20 5\n";
    std::vector<ScriptCommand> parsed, decoded;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(assembleCommands(commands, parsed, error)) << error;
    ASSERT_TRUE(encodeCommands(parsed, bytes, error)) << error;
    ASSERT_TRUE(decodeCommands(bytes, decoded, error)) << error;
    EXPECT_EQ(disassembleCommands(decoded), commands);

    // A hero line gives three values where the bytes hold four fields; the leading 16-bit one has
    // no place in the text.
    const std::string trigger = "kind 3\nmission 4 == 100\nvariable 7 >= -2\nhero 8 < 300\ntest5\n";
    int kind = 0, back = 0;
    std::vector<TriggerTest> tests, decodedTests;
    ASSERT_TRUE(assembleTrigger(trigger, kind, tests, error)) << error;
    ASSERT_TRUE(encodeTrigger(kind, tests, bytes, error)) << error;
    ASSERT_TRUE(decodeTrigger(bytes, back, decodedTests, error)) << error;
    EXPECT_EQ(disassembleTrigger(back, decodedTests), trigger);
}

TEST(ScriptAssembler, NamesAndTheirErrors) {
    // The fixed count makes an added or dropped step show up here. The lookup by name must invert
    // the table, so two opcodes sharing a name would fail.
    EXPECT_EQ(scriptSteps().size(), 20u);
    for (const StepInfo& s : scriptSteps()) {
        EXPECT_EQ(opcodeByName(s.name), s.opcode);
        EXPECT_TRUE(opcodeHasStep(s.opcode));
    }
    for (const SpecialVariable& v : specialVariables()) EXPECT_EQ(specialVariableByName(v.name), v.number);
    for (int code = 0; code < 6; ++code) EXPECT_EQ(comparisonBySymbol(comparisonSymbol(code)), code);
    // test2 is refused because type 2 has a name, variable; the numbered form is left for types
    // without one. The trigger texts omit the kind line, yet the fault in the test line must be
    // the one reported.
    struct Case {
        const char* text;
        bool trigger;
        const char* message;
    } cases[] = {
        {"fly 1 2", false, "no such step"},
        {"op40", false, "no such step"},
        {"delay x", false, "not a number"},
        {"delay 40000", false, "does not fit 16 bits"},
        {"dialog 0 1 300 0 0", false, "does not fit one byte"},
        {"hideObject", false, "takes 1 values, not 0"},
        {"variable 7 => 3", true, "no comparison"},
        {"variable 7 ==", true, "takes an id, a comparison and a value"},
        {"test2", true, "name the test by its name"},
        {"wind 1 == 2", true, "mission, variable, hero or test<N>"},
    };
    for (const Case& c : cases) {
        std::string error;
        bool ok = true;
        if (c.trigger) {
            int kind = 0;
            std::vector<TriggerTest> tests;
            ok = assembleTrigger(c.text, kind, tests, error);
        } else {
            std::vector<ScriptCommand> commands;
            ok = assembleCommands(c.text, commands, error);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
    }
    std::vector<ScriptCommand> commands;
    std::vector<uint8_t> bytes;
    std::string error;
    // The count byte reaches 255, so 256 commands are one too many.
    std::vector<ScriptCommand> many(256, ScriptCommand{26, {1}});
    EXPECT_FALSE(encodeCommands(many, bytes, error)) << "a list longer than its count byte";
    // Opcode 26 takes one 16-bit value, so the first command uses up the buffer while the count
    // still expects another.
    EXPECT_FALSE(decodeCommands({2, 26, 0, 1}, commands, error)) << "two commands promised, one there";
    EXPECT_FALSE(decodeCommands({1, 26, 0, 1, 7}, commands, error)) << "a byte after the last command";
}

}  // namespace
