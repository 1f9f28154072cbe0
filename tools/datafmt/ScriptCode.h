#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::datafmt {

// Byte code of the level scripts: the trigger and command lists that
// script.bin stores (writeScripts). Values of width 2 are big-endian signed
// 16-bit, of width 1 unsigned bytes; every value must fit its width.

struct TriggerTest {
    int type = 0;               // 0 mission state, 2 system variable, 6 hero value, others hold at once
    std::vector<int> values;    // 0 and 2: id, code, value; 6: ignored, key, code, value; others: none
};

struct ScriptCommand {
    int opcode = 0;
    std::vector<int> values;  // as the opcode's parameter widths; opcode 30: groups of seven
};

// The trigger list: kind, test count, tests.
bool encodeTrigger(int kind, const std::vector<TriggerTest>& tests, std::vector<uint8_t>& out, std::string& error);
// The command list: command count, then opcode and parameters of each.
// Opcodes the interpreter has no step for take no parameters.
bool encodeCommands(const std::vector<ScriptCommand>& commands, std::vector<uint8_t>& out, std::string& error);

// The parameter widths of an opcode (empty for opcodes without a step).
const std::vector<int>& commandWidths(int opcode);
bool opcodeHasStep(int opcode);

}  // namespace tw::datafmt
