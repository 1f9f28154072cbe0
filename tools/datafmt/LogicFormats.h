#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::datafmt {

// ---- AIData.bin ----

// The value of one parameter; the element code of its type says which
// member is written (0, 2, 4 value; 1, 3 text; 5 and 6 list).
struct AIValue {
    int32_t value = 0;
    std::string text;
    std::vector<int32_t> list;

    static AIValue integer(int32_t v) { AIValue a; a.value = v; return a; }
    static AIValue string(std::string s) { AIValue a; a.text = std::move(s); return a; }
    static AIValue ints(std::vector<int32_t> l) { AIValue a; a.list = std::move(l); return a; }
};

struct AITypeDecl {
    int16_t id = 0;
    std::vector<int16_t> elements;
};

struct AICondSpec {
    int8_t join = 0;
    int16_t type = 0;
    std::vector<AIValue> values;  // one per element code of the type
};

struct AIActionSpec {
    int16_t type = 0;
    std::vector<AIValue> values;
};

struct AIBlockSpec {
    std::vector<AICondSpec> conditions;
    std::vector<AIActionSpec> actions;
    std::vector<AIActionSpec> elseActions;
};

struct AIStateSpec {
    std::string name;
    std::vector<AIBlockSpec> blocks;
};

struct AITypeSpec {
    std::string name;
    std::vector<AIStateSpec> states;
};

struct AIDataFile {
    std::vector<AITypeDecl> condTypes;
    std::vector<AITypeDecl> actionTypes;
    std::vector<AITypeSpec> types;
};

// Refuses records of undeclared types, value lists that do not match the
// type's element codes, 16-bit values out of range and counts beyond 16 bits.
bool writeAIData(const AIDataFile& file, std::string& out, std::string& error);

// ---- script.bin ----

struct ScriptEntry {
    std::vector<uint8_t> trigger;  // the two header bytes, then the tests
    std::vector<uint8_t> command;  // the header byte, then the commands
};
using Script = std::vector<ScriptEntry>;

struct DialogueLine {
    std::vector<int16_t> values;
    std::string text;
};

struct ScriptFile {
    std::vector<std::vector<Script>> scenes;            // part 1, one section per scene
    std::vector<std::vector<DialogueLine>> dialogues;   // part 2, one section per scene
};

bool writeScripts(const ScriptFile& file, std::string& out, std::string& error);

}  // namespace tw::datafmt
