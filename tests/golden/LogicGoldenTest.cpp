// "AIData.bin" and "script.bin".

#include <string>
#include <vector>

#include "game/Component/AI/AIDataLoader.h"
#include "game/Game/GameData/ScriptData.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ScriptCode.h"

namespace {

using tw::golden::bytes;
using namespace tw::datafmt;

// Every element code once; an AI type with a state of one block and an
// empty state, and an AI type without states.
const std::string kAIData = bytes({
    "00 02",        // 2 condition types: id, element count, element codes
    "00 01 00 03 00 00 00 01 00 02",  // type 1: codes 0, 1, 2
    "00 02 00 03 00 05 00 06 00 09",  // type 2: codes 5, 6, 9
    "00 01",        // 1 action type
    "00 03 00 02 00 03 00 04",        // type 3: codes 3, 4
    "00 02",        // 2 AI types
    "00 04 68 65 72 6F",  // "hero"
    "00 02",        //   2 states
    "00 04 69 64 6C 65",  //   "idle"
    "00 01",        //     1 block
    "00 02 00 01 00 01",  //     2 conditions, 1 action, 1 else-action
    "01",           //     condition: connective 1 (OR)
    "00 01",        //       type 1
    "00 01 E2 40",  //       code 0: i32 123456
    "00 03 72 75 6E",  //    code 1: "run"
    "FF FE",        //       code 2: i16 -2
    "00",           //     condition: connective 0 (AND)
    "00 02",        //       type 2
    "00 00 00 05 FF FF FF FB",  // code 5: two i32, 5 and -5
    "00 00 00 02 00 00 00 0A 00 00 00 0B",  // code 6: 2 values, 10 and 11
                    //       code 9: nothing
    "00 03",        //     action: type 3
    "00 00",        //       code 3: ""
    "00 2A",        //       code 4: i16 42
    "00 03",        //     else-action: type 3
    "00 03 E8 B7 91",  //    code 3: "跑"
    "80 00",        //       code 4: i16 -32768
    "00 05 65 6D 70 74 79",  // "empty"
    "00 00",        //     no blocks
    "00 00",        // "" (the second AI type)
    "00 00",        //   no states
});

TEST(GoldenLogic, AIData) {
    tw::AIDataLoader ai;
    auto in = tw::golden::streamOf(kAIData);
    std::string error;
    ASSERT_TRUE(ai.load(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);

    ASSERT_EQ(ai.mapCondTypes_.size(), 2u);
    EXPECT_EQ(ai.mapCondTypes_.at(1).id, 1);
    EXPECT_EQ(ai.mapCondTypes_.at(1).elements, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ai.mapCondTypes_.at(2).elements, (std::vector<int32_t>{5, 6, 9}));
    ASSERT_EQ(ai.mapActionTypes_.size(), 1u);
    EXPECT_EQ(ai.mapActionTypes_.at(3).elements, (std::vector<int32_t>{3, 4}));

    ASSERT_EQ(ai.vecAITypes_.size(), 2u);
    const tw::AIType& hero = ai.vecAITypes_[0];
    EXPECT_EQ(hero.name, "hero");
    ASSERT_EQ(hero.states.size(), 2u);
    EXPECT_EQ(hero.states[0].name, "idle");
    EXPECT_EQ(hero.states[1].name, "empty");
    EXPECT_TRUE(hero.states[1].blocks.empty());
    ASSERT_EQ(hero.states[0].blocks.size(), 1u);
    const tw::AICondActionBlock& block = hero.states[0].blocks[0];
    ASSERT_EQ(block.conditions.size(), 2u);
    EXPECT_EQ(block.conditions[0].typeID_, 1);
    EXPECT_EQ(block.conditions[0].joinWithNext, 1);
    EXPECT_EQ(block.conditions[0].vectorData, (std::vector<int32_t>{0, 0, 1}));  // int 0, string 0, int 1
    EXPECT_EQ(block.conditions[1].typeID_, 2);
    EXPECT_EQ(block.conditions[1].joinWithNext, 0);
    EXPECT_EQ(block.conditions[1].vectorData, (std::vector<int32_t>{0, 1}));  // vectors 0 and 1
    ASSERT_EQ(block.actions.size(), 1u);
    EXPECT_EQ(block.actions[0].typeID_, 3);
    EXPECT_EQ(block.actions[0].vectorData, (std::vector<int32_t>{1, 2}));  // string 1, int 2
    ASSERT_EQ(block.elseActions.size(), 1u);
    EXPECT_EQ(block.elseActions[0].vectorData, (std::vector<int32_t>{2, 3}));  // string 2, int 3
    EXPECT_EQ(ai.vecAITypes_[1].name, "");
    EXPECT_TRUE(ai.vecAITypes_[1].states.empty());

    EXPECT_EQ(ai.pool_.ints, (std::map<int, int>{{0, 123456}, {1, -2}, {2, 42}, {3, -32768}}));
    EXPECT_EQ(ai.pool_.strings, (std::map<int, std::string>{{0, "run"}, {1, ""}, {2, "\xE8\xB7\x91"}}));
    EXPECT_EQ(ai.pool_.vectors, (std::map<int, std::vector<int>>{{0, {5, -5}}, {1, {10, 11}}}));
    EXPECT_EQ(ai.intSlotCount_, 4);
    EXPECT_EQ(ai.stringSlotCount_, 3);
    EXPECT_EQ(ai.vectorSlotCount_, 2);

    AIDataFile file;
    file.condTypes = {{1, {0, 1, 2}}, {2, {5, 6, 9}}};
    file.actionTypes = {{3, {3, 4}}};
    AIBlockSpec spec;
    spec.conditions = {{1, 1, {AIValue::integer(123456), AIValue::string("run"), AIValue::integer(-2)}},
                       {0, 2, {AIValue::ints({5, -5}), AIValue::ints({10, 11}), AIValue()}}};
    spec.actions = {{3, {AIValue::string(""), AIValue::integer(42)}}};
    spec.elseActions = {{3, {AIValue::string("\xE8\xB7\x91"), AIValue::integer(-32768)}}};
    file.types = {{"hero", {{"idle", {spec}}, {"empty", {}}}}, {"", {}}};
    std::string written;
    ASSERT_TRUE(writeAIData(file, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kAIData, written));
}

// Any AI count below 1 means none: the same file with -1 blocks in the
// state "empty" and -32768 states in the second type.
TEST(GoldenLogic, AICountsBelowOneMeanNone) {
    const std::string negative = kAIData.substr(0, kAIData.size() - 6) + bytes({
        "FF FF",  // "empty": -1 blocks
        "00 00",  // ""
        "80 00",  //   -32768 states
    });
    tw::AIDataLoader ai;
    auto in = tw::golden::streamOf(negative);
    std::string error;
    ASSERT_TRUE(ai.load(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    ASSERT_EQ(ai.vecAITypes_.size(), 2u);
    ASSERT_EQ(ai.vecAITypes_[0].states.size(), 2u);
    EXPECT_EQ(ai.vecAITypes_[0].states[1].name, "empty");
    EXPECT_TRUE(ai.vecAITypes_[0].states[1].blocks.empty());
    EXPECT_TRUE(ai.vecAITypes_[1].states.empty());
}

// Two scenes in each part; offsets count from the first byte after their
// table.
const std::string kScripts = bytes({
    // part 1, the scripts
    "00 02",        // 2 sections
    "00 00 00 00",  // scene 0 at 0,
    "00 00 00 24",  //   scene 1 at 36,
    "00 00 00 26",  //   end at 38
    "00 01",        // scene 0: 1 script
    "00 02",        //   of 2 entries: 2 trigger lists, then 2 command lists
    "00 00 00 01 01 01 05",  // trigger: 1 byte after the kind and test count
    "00 00 00 00 02 00",     // trigger: header bytes only
    "00 00 00 09 02",        // commands: 9 bytes after the count; 2 commands:
    "09 01 00 02 00 03",     //   opcode 9, no step, its widths 1, 2, 2 all the same
    "1A 00 28",              //   delay 40
    "00 00 00 00 00",        // commands: count only
    "00 00",        // scene 1: no scripts
    // part 2, the dialogue lines
    "00 02",        // 2 sections
    "00 00 00 00",  // scene 0 at 0,
    "00 00 00 10",  //   scene 1 at 16,
    "00 00 00 16",  //   end at 22
    "00 01",        // scene 0: 1 line
    "00 02 00 01 FF FF",  // 2 values: 1, -1
    "00 06 E4 BD A0 E5 A5 BD",  // "你好"
    "00 01",        // scene 1: 1 line
    "00 00",        //   no values
    "00 00",        //   ""
});

TEST(GoldenLogic, Scripts) {
    auto expectList = [](const tw::TWVectorT<unsigned char>& list, const std::vector<unsigned char>& bytes) {
        ASSERT_EQ(list.getSizeInt32(), static_cast<int>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(list[i], bytes[i]) << i;
    };
    tw::ScriptData scripts;
    std::string error;
    auto in = tw::golden::streamOf(kScripts);
    ASSERT_TRUE(scripts.loadSceneScripts(*in, 0, error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(scripts.scriptCount_, 1);
    ASSERT_EQ(scripts.scriptTriggers_.getSizeInt32(), 1);
    ASSERT_EQ(scripts.scriptTriggers_[0].getSizeInt32(), 2);
    ASSERT_EQ(scripts.scriptCommands_[0].getSizeInt32(), 2);
    expectList(scripts.scriptTriggers_[0][0], {1, 1, 5});
    expectList(scripts.scriptTriggers_[0][1], {2, 0});
    expectList(scripts.scriptCommands_[0][0], {2, 9, 1, 0, 2, 0, 3, 0x1A, 0, 0x28});
    {
        std::vector<uint8_t> list;
        for (uint32_t i = 0; i < scripts.scriptCommands_[0][0].getSize(); ++i) list.push_back(scripts.scriptCommands_[0][0][i]);
        std::vector<tw::datafmt::ScriptCommand> commands;
        ASSERT_TRUE(tw::datafmt::decodeCommands(list, commands, error)) << error;
        EXPECT_EQ(tw::datafmt::disassembleCommands(commands), "op9 1 2 3\ndelay 40\n");
    }
    expectList(scripts.scriptCommands_[0][1], {0});
    EXPECT_EQ(scripts.dialogueCount_, 1);
    ASSERT_EQ(scripts.dialogueParams_[0].getSizeInt32(), 2);
    EXPECT_EQ(scripts.dialogueParams_[0][0], 1);
    EXPECT_EQ(scripts.dialogueParams_[0][1], -1);
    EXPECT_EQ(scripts.dialogueTexts_[0], "\xE4\xBD\xA0\xE5\xA5\xBD");

    in = tw::golden::streamOf(kScripts);
    ASSERT_TRUE(scripts.loadSceneScripts(*in, 1, error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(scripts.scriptCount_, 0);
    EXPECT_EQ(scripts.scriptTriggers_.getSizeInt32(), 0);
    EXPECT_EQ(scripts.dialogueCount_, 1);
    EXPECT_EQ(scripts.dialogueParams_[0].getSizeInt32(), 0);
    EXPECT_EQ(scripts.dialogueTexts_[0], "");

    ScriptFile file;
    std::vector<uint8_t> commands;
    ASSERT_TRUE(tw::datafmt::encodeCommands({{9, {1, 2, 3}}, {26, {40}}}, commands, error)) << error;
    file.scenes = {{{{{1, 1, 5}, commands}, {{2, 0}, {0}}}}, {}};
    file.dialogues = {{{{1, -1}, "\xE4\xBD\xA0\xE5\xA5\xBD"}}, {{{}, ""}}};
    std::string written;
    ASSERT_TRUE(writeScripts(file, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kScripts, written));
}

}  // namespace
