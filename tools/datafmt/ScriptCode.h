#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::datafmt {

// Byte code of the level scripts: the trigger and command lists that
// script.bin stores (writeScripts), their assembler and disassembler.
// Values of width 2 are big-endian signed 16-bit, of width 1 unsigned
// bytes; every value must fit its width.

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
// Every opcode 0 to 39 takes the values of its width row, a step or not.
bool encodeCommands(const std::vector<ScriptCommand>& commands, std::vector<uint8_t>& out, std::string& error);
// The lists back from their bytes; false, naming the place, for bytes
// that do not read whole.
bool decodeTrigger(const std::vector<uint8_t>& bytes, int& kind, std::vector<TriggerTest>& tests, std::string& error);
bool decodeCommands(const std::vector<uint8_t>& bytes, std::vector<ScriptCommand>& commands, std::string& error);

constexpr int kOpcodeCount = 40;
// The parameter widths of an opcode 0 to 39 (empty above).
const std::vector<int>& commandWidths(int opcode);
bool opcodeHasStep(int opcode);

// ---- names ----
// A script step: its opcode, its name and its parameters' names in order.
struct StepInfo {
    int opcode;
    const char* name;
    std::vector<const char*> params;
};
// The twenty steps, by opcode.
const std::vector<StepInfo>& scriptSteps();
// -1 for a name that is no step.
int opcodeByName(const std::string& name);
// The step's name, or "op<N>" for an opcode without one.
std::string opcodeName(int opcode);
// Test types by name: mission 0, variable 2, hero 6; -1 otherwise.
int testTypeByName(const std::string& name);
const char* testTypeName(int type);  // null for another type
// Comparison codes by symbol: > 0, >= 1, == 2, <= 3, < 4, != 5; -1 otherwise.
int comparisonBySymbol(const std::string& symbol);
const char* comparisonSymbol(int code);  // null outside 0 to 5
// The system variables with a work of their own (4 and 65 to 97), by name.
struct SpecialVariable {
    int number;
    const char* name;
    const char* work;
};
const std::vector<SpecialVariable>& specialVariables();
int specialVariableByName(const std::string& name);  // -1 for another name
const char* specialVariableName(int number);         // null for a plain variable

// ---- the text form ----
// Commands, one a line (or separated by ';'): a step name or "op<N>", then
// its values; the first value of "variable" may be a special variable's
// name. Lines starting with '#' are comments.
bool assembleCommands(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// A trigger: "kind K" and tests "mission 3 == 100", "variable 7 >= 3",
// "hero 8 < 300" (or "test<N>" for a type without bytes), separated by ';'
// or lines.
bool assembleTrigger(const std::string& text, int& kind, std::vector<TriggerTest>& tests, std::string& error);
// The text form back: the disassembler.
std::string disassembleCommands(const std::vector<ScriptCommand>& commands);
std::string disassembleTrigger(int kind, const std::vector<TriggerTest>& tests);

}  // namespace tw::datafmt
