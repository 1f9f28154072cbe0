/*
 * Translates game scripts between three forms: editable text, lists of ScriptCommand and
 * TriggerTest, and the bytes the interpreter reads. The assemble functions turn text into lists
 * and end with a trial encoding, so that what they accept can also be encoded; the decode
 * functions turn bytes into lists, which the disassemble functions print as text. Encoding and
 * decoding take their widths from the same table of opcodes and the same rule for test types,
 * which keeps the two directions in step. Names come from constant tables, and no call leaves
 * state for the next.
 */
#include "tools/datafmt/ScriptCode.h"

#include <array>
#include <sstream>

namespace tw::datafmt {

namespace {

// The constant false result lets a failed check store its reason and leave in one return.
bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Parameter widths by opcode; the decoder reads a row up to its first 0.
const std::array<std::vector<int>, kOpcodeCount>& widthTable() {
    // A row's position is its opcode, 0 to 39, so no row may be inserted or dropped in the middle.
    // Each number is the width in bytes of one parameter: row 16, {2, 1, 2}, means 5 bytes after
    // the opcode. Row 30 covers its group count only; the kMultiMove branches handle the moves
    // behind it.
    static const std::array<std::vector<int>, kOpcodeCount> table = {{
        {2, 2, 2, 1}, {2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 1}, {2, 2, 2, 1, 2}, {2}, {2, 1, 1, 1, 1}, {2, 1, 2, 2},
        {1, 2, 2}, {1, 2, 2}, {1, 2, 2}, {1, 2, 1, 2, 2}, {2, 2, 1, 2}, {2, 2, 1}, {2, 1}, {1}, {2, 1, 2},
        {2, 1, 2}, {1}, {1}, {1}, {2, 2}, {2, 2, 2}, {1, 2}, {2, 2, 2}, {2}, {2, 2}, {2}, {1}, {2}, {2}, {2},
        {2, 2, 1, 2, 1, 1}, {2, 1}, {2}, {2}, {2}, {1}, {1}, {1}, {1, 2, 2, 2},
    }};
    return table;
}

// The one opcode whose length varies: a 16-bit group count, then that many groups of kMoveGroup
// 16-bit values.
constexpr int kMultiMove = 30;
constexpr int kMoveGroup = 7;
constexpr int kVariableStep = 16;

// Appends one value, high byte first. One-byte values are unsigned and two-byte values signed, the
// same reading get applies: 300 becomes 01 2C and -2 becomes FF FE. A value out of range is
// refused rather than cut, with what naming its place in the script.
bool put(std::vector<uint8_t>& out, int value, int width, const std::string& what, std::string& error) {
    if (width == 1) {
        if (value < 0 || value > 255) return refuse(error, what + ": " + std::to_string(value) + " does not fit one byte");
        out.push_back(static_cast<uint8_t>(value));
    } else {
        if (value < -32768 || value > 32767)
            return refuse(error, what + ": " + std::to_string(value) + " does not fit 16 bits");
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// Reads one value and moves at past it. The bounds are checked before anything is touched, so a
// failed read leaves at and value as they were.
bool get(const std::vector<uint8_t>& in, size_t& at, int width, int& value) {
    if (at + static_cast<size_t>(width) > in.size()) return false;
    // The cast to int16_t restores the sign: FF FE reads as -2, not 65534. A single byte stays in
    // 0 to 255.
    if (width == 1) value = in[at];
    else value = static_cast<int16_t>((in[at] << 8) | in[at + 1]);
    at += static_cast<size_t>(width);
    return true;
}

// The widths are those of an id, a comparison code and a value; type 6 has one more 16-bit field
// in front. Other types get an empty list, which the callers take to mean a test made of its type
// byte alone.
std::vector<int> testWidths(int type) {
    if (type == 0 || type == 2) return {2, 1, 2};
    if (type == 6) return {2, 2, 1, 2};
    return {};
}

// Words of a line, a ';' also ending a statement.
std::vector<std::vector<std::string>> statements(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::string line;
    // Ends the statement gathered so far and starts a new one. Blank statements are dropped, so
    // callers can rely on words[0] being there. The '#' is looked for only at the first word;
    // since ';' ends a comment as well, text after it counts as a new statement.
    auto flush = [&] {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (!w.empty() && w[0][0] != '#') out.push_back(std::move(w));
        line.clear();
    };
    for (char c : text) {
        if (c == '\n' || c == ';') flush();
        else line += c;
    }
    // The last statement needs no newline or ';' behind it.
    flush();
    return out;
}

// Accepts a word only when all of it is a number within 32 bits, and writes value only then. Base
// 0 lets stol read the prefixes too: "0x10" is 16 and "010" is 8.
bool number(const std::string& word, int& value) {
    if (word.empty()) return false;
    size_t used = 0;
    try {
        long v = std::stol(word, &used, 0);
        // used tells how far stol got, which refuses "12a". The range check matters where long is
        // 64 bits wide; the lower bound is written as a subtraction because 2147483648 does not
        // fit a 32-bit long.
        if (used != word.size() || v < -2147483647L - 1 || v > 2147483647L) return false;
        value = static_cast<int>(v);
    } catch (...) {
        // stol throws both for a word without digits and for a number beyond long.
        return false;
    }
    return true;
}

}  // namespace

// Tells named opcodes from those that only have widths: 26 is "delay" and gives true, 9 has a row
// in the width table but no name and gives false.
bool opcodeHasStep(int opcode) {
    for (const StepInfo& s : scriptSteps())
        if (s.opcode == opcode) return true;
    return false;
}

// An opcode outside the table gives an empty list, which looks the same as a command without
// parameters, so callers check the opcode's range themselves.
const std::vector<int>& commandWidths(int opcode) {
    static const std::vector<int> none;
    if (opcode < 0 || opcode >= kOpcodeCount) return none;
    return widthTable()[static_cast<size_t>(opcode)];
}

// The parameter names stand in the order of the values and match the opcode's row of widths one to
// one. Opcode 30 is the exception, with one text for its repeated groups. A change to a row of
// widths needs the same change here.
const std::vector<StepInfo>& scriptSteps() {
    static const std::vector<StepInfo> steps = {
        {1, "moveObject", {"object", "unused", "x", "y", "step", "facing", "action"}},
        {2, "transform", {"scene", "x", "y", "facing"}},
        {3, "showObject", {"object", "x", "y", "facing", "action"}},
        {4, "hideObject", {"object"}},
        {5, "objectAction", {"object", "action", "immediate", "loops", "frames"}},
        {6, "property", {"kind", "mode", "value", "object"}},
        {7, "addGoods", {"unused", "id", "count"}},
        {8, "addEquipment", {"unused", "id", "unused"}},
        {10, "dialog", {"unused", "speaker", "side", "portrait", "line"}},
        {15, "mission", {"mission", "flag", "state"}},
        {16, "variable", {"variable", "mode", "value"}},
        {17, "music", {"row"}},
        {22, "camera", {"mode", "value"}},
        {23, "cameraToPoint", {"x", "y", "unused"}},
        {24, "cameraFollow", {"object"}},
        {25, "cameraToObject", {"object", "unused"}},
        {26, "delay", {"frames"}},
        {27, "tutorial", {"tutorial"}},
        {30, "moveObjects", {"groups of object, unused, x, y, step, facing, action"}},
        {39, "addNewGoods", {"unused", "type", "id", "count"}},
    };
    return steps;
}

int opcodeByName(const std::string& name) {
    for (const StepInfo& s : scriptSteps())
        if (name == s.name) return s.opcode;
    return -1;
}

// An opcode without a step gets the form "op9", which assembleCommands reads back as the same
// number.
std::string opcodeName(int opcode) {
    for (const StepInfo& s : scriptSteps())
        if (s.opcode == opcode) return s.name;
    return "op" + std::to_string(opcode);
}

// These numbers are the type bytes stored in a trigger. They must agree with testTypeName and with
// the types that have widths in testWidths.
int testTypeByName(const std::string& name) {
    if (name == "mission") return 0;
    if (name == "variable") return 2;
    if (name == "hero") return 6;
    return -1;
}

const char* testTypeName(int type) {
    switch (type) {
        case 0: return "mission";
        case 2: return "variable";
        case 6: return "hero";
        default: return nullptr;
    }
}

// The index of a symbol is the code stored in the bytes, so ">=" is 1 and "!=" is 5.
// comparisonSymbol keeps its own copy of the list, and the order must stay the same in both.
int comparisonBySymbol(const std::string& symbol) {
    static const char* symbols[] = {">", ">=", "==", "<=", "<", "!="};
    for (int i = 0; i < 6; ++i)
        if (symbol == symbols[i]) return i;
    return -1;
}

const char* comparisonSymbol(int code) {
    static const char* symbols[] = {">", ">=", "==", "<=", "<", "!="};
    return code >= 0 && code < 6 ? symbols[code] : nullptr;
}

// Names for certain variable numbers, used in the first value of a "variable" step when assembling
// and disassembling. Both lookups take the first match, so a name or number entered twice would
// hide the later row.
const std::vector<SpecialVariable>& specialVariables() {
    static const std::vector<SpecialVariable> table = {
        {4, "showUI", "below 1 hides the screens (kept hidden), 1 or more shows them"},
        {65, "autoUseGoods", "gained goods are put to use"},
        {66, "skillSlot", "the HUD slot a skill from a script goes to"},
        {67, "equipPreset1", "equipment preset"},
        {68, "equipPreset2", "equipment preset"},
        {69, "equipPreset3", "equipment preset"},
        {70, "equipPreset0", "equipment preset"},
        {71, "healSoul", "the soul fighter's life back to full"},
        {72, "freshStart", "1: skills, goods, money and worn equipment start anew"},
        {73, "takeOutGoods", "1 takes every good out of the bags, 0 puts them back"},
        {74, "soulGoodsCopy", "the soul fighter's goods copy property 45 to 47"},
        {75, "showFightChange", "0 or 1: show the fight value's change"},
        {76, "storyTitle", "shows storytitle/<value>.png"},
        {77, "save", "2 saves, 1 allows saving, 0 forbids it"},
        {80, "dropSwitch", "the drop row (table 17) of the level's bosses, besides their own roll"},
        {85, "firstGift", "the first-purchase gift screen, then the variable is set"},
        {92, "exitButton", "0 hides the HUD's exit button, else shows it"},
        {93, "storyText", "shows story/<value>.xml"},
        {96, "nothing", "nothing"},
        {97, "noSkip", "1 or more: no skip button"},
    };
    return table;
}

int specialVariableByName(const std::string& name) {
    for (const SpecialVariable& v : specialVariables())
        if (name == v.name) return v.number;
    return -1;
}

const char* specialVariableName(int number) {
    for (const SpecialVariable& v : specialVariables())
        if (v.number == number) return v.name;
    return nullptr;
}

// Writes the kind, the number of tests, then each test's type and values. Kind 1 with the single
// test "mission 5 >= 2" becomes 01 01 00 00 05 01 00 02. out is cleared first and filled on the
// way, so after a refusal it holds only part of the trigger.
bool encodeTrigger(int kind, const std::vector<TriggerTest>& tests, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (kind < 0 || kind > 255 || tests.size() > 255) return refuse(error, "a trigger kind or test count beyond one byte");
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(static_cast<uint8_t>(tests.size()));
    for (size_t i = 0; i < tests.size(); ++i) {
        const TriggerTest& t = tests[i];
        std::string at = "test " + std::to_string(i);
        std::vector<int> widths = testWidths(t.type);
        if (t.type < 0 || t.type > 255) return refuse(error, at + ": a test type beyond one byte");
        // The bytes hold no value count; the decoder derives it from the type. A test with one
        // value too many or too few would shift everything after it.
        if (t.values.size() != widths.size())
            return refuse(error, at + " of type " + std::to_string(t.type) + " takes " + std::to_string(widths.size()) +
                                     " values, not " + std::to_string(t.values.size()));
        out.push_back(static_cast<uint8_t>(t.type));
        for (size_t v = 0; v < widths.size(); ++v)
            if (!put(out, t.values[v], widths[v], at + " value " + std::to_string(v), error)) return false;
    }
    return true;
}

// Writes the number of commands in one byte, then each opcode with its values. The single command
// "delay 60" becomes 01 1A 00 3C. As in encodeTrigger, out may be partly filled after a refusal.
bool encodeCommands(const std::vector<ScriptCommand>& commands, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (commands.size() > 255) return refuse(error, "more than 255 commands in one list");
    out.push_back(static_cast<uint8_t>(commands.size()));
    for (size_t i = 0; i < commands.size(); ++i) {
        const ScriptCommand& c = commands[i];
        std::string at = "command " + std::to_string(i) + " (" + opcodeName(c.opcode) + ")";
        if (c.opcode < 0 || c.opcode >= kOpcodeCount)
            return refuse(error, at + ": no opcode beyond 39 has widths the interpreter knows");
        out.push_back(static_cast<uint8_t>(c.opcode));
        if (c.opcode == kMultiMove) {
            // Fourteen values make two groups: the count 00 02 and then 28 bytes. No values at all
            // pass as a count of 0.
            if (c.values.size() % kMoveGroup) return refuse(error, at + ": moves come in groups of seven values");
            if (!put(out, static_cast<int>(c.values.size() / kMoveGroup), 2, at + " group count", error)) return false;
            for (size_t v = 0; v < c.values.size(); ++v)
                if (!put(out, c.values[v], 2, at + " value " + std::to_string(v), error)) return false;
            continue;
        }
        const std::vector<int>& widths = commandWidths(c.opcode);
        if (c.values.size() != widths.size())
            return refuse(error, at + " takes " + std::to_string(widths.size()) + " values, not " +
                                     std::to_string(c.values.size()));
        for (size_t v = 0; v < widths.size(); ++v)
            if (!put(out, c.values[v], widths[v], at + " value " + std::to_string(v), error)) return false;
    }
    return true;
}

// Reads what encodeTrigger writes. Since the layout has no lengths, the position after the last
// test must be the end of the bytes; anything left over is refused as a sign that the widths and
// the data disagree. After a failure, tests holds those read in full before it.
bool decodeTrigger(const std::vector<uint8_t>& bytes, int& kind, std::vector<TriggerTest>& tests, std::string& error) {
    tests.clear();
    size_t at = 0;
    int count = 0;
    if (!get(bytes, at, 1, kind) || !get(bytes, at, 1, count)) return refuse(error, "the trigger has no kind and count");
    for (int t = 0; t < count; ++t) {
        TriggerTest test;
        if (!get(bytes, at, 1, test.type)) return refuse(error, "test " + std::to_string(t) + " is missing");
        // A type without widths skips this loop, and the next byte is taken as the type of the
        // next test.
        for (int w : testWidths(test.type)) {
            int v = 0;
            if (!get(bytes, at, w, v)) return refuse(error, "test " + std::to_string(t) + " is cut short");
            test.values.push_back(v);
        }
        tests.push_back(std::move(test));
    }
    if (at != bytes.size()) return refuse(error, std::to_string(bytes.size() - at) + " bytes after the last test");
    return true;
}

// The counterpart of encodeCommands, with the same demand that the last command ends exactly at
// the last byte. After a failure, commands keeps those decoded before it.
bool decodeCommands(const std::vector<uint8_t>& bytes, std::vector<ScriptCommand>& commands, std::string& error) {
    commands.clear();
    size_t at = 0;
    int count = 0;
    if (!get(bytes, at, 1, count)) return refuse(error, "the command list has no count");
    for (int i = 0; i < count; ++i) {
        ScriptCommand c;
        std::string where = "command " + std::to_string(i);
        if (!get(bytes, at, 1, c.opcode)) return refuse(error, where + " is missing");
        where += " (" + opcodeName(c.opcode) + ")";
        // The opcode comes from one byte and cannot be negative, so the upper bound is enough.
        // Without this check commandWidths would give an empty list and the command's values would
        // be read as further opcodes.
        if (c.opcode >= kOpcodeCount) return refuse(error, where + ": an opcode without widths");
        if (c.opcode == kMultiMove) {
            int groups = 0;
            // A count of 0x8000 or more arrives negative through get and is refused. The largest
            // count gives 32767 x 7 = 229369 values, well within int.
            if (!get(bytes, at, 2, groups) || groups < 0) return refuse(error, where + " has no group count");
            for (int v = 0; v < groups * kMoveGroup; ++v) {
                int value = 0;
                if (!get(bytes, at, 2, value)) return refuse(error, where + " is cut short");
                c.values.push_back(value);
            }
        } else {
            for (int w : commandWidths(c.opcode)) {
                int value = 0;
                if (!get(bytes, at, w, value)) return refuse(error, where + " is cut short");
                c.values.push_back(value);
            }
        }
        commands.push_back(std::move(c));
    }
    if (at != bytes.size()) return refuse(error, std::to_string(bytes.size() - at) + " bytes after the last command");
    return true;
}

// Each statement is a step name followed by its values. The loop checks names and number syntax
// only; value counts and ranges are left to encodeCommands at the end.
bool assembleCommands(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    for (const auto& words : statements(text)) {
        ScriptCommand c;
        const std::string where = "\"" + words[0] + "\" (command " + std::to_string(out.size()) + ")";
        c.opcode = opcodeByName(words[0]);
        // The form "opN" reaches opcodes that have no step name, and works for named ones too:
        // "op26 60" is the same as "delay 60".
        if (c.opcode < 0 && words[0].rfind("op", 0) == 0 && !number(words[0].substr(2), c.opcode)) c.opcode = -1;
        if (c.opcode < 0 || c.opcode >= kOpcodeCount) return refuse(error, where + ": no such step");
        for (size_t i = 1; i < words.size(); ++i) {
            int v = 0;
            // Only the first value of a "variable" step may be a name: "variable save 1 2" gives
            // the values 77, 1 and 2.
            if (c.opcode == kVariableStep && i == 1 && specialVariableByName(words[i]) >= 0) {
                v = specialVariableByName(words[i]);
            } else if (!number(words[i], v)) {
                return refuse(error, where + ": value " + std::to_string(i) + " \"" + words[i] + "\" is not a number");
            }
            c.values.push_back(v);
        }
        out.push_back(std::move(c));
    }
    // The encoded bytes are thrown away; the call is there for its checks, so that a wrong value
    // count or a value too wide is reported while the text is at hand.
    std::vector<uint8_t> check;
    return encodeCommands(out, check, error);
}

// The kind is 1 unless a "kind" statement sets it; that statement may stand anywhere, and the last
// one wins. Its range, like that of the test values, is checked by encodeTrigger at the end.
bool assembleTrigger(const std::string& text, int& kind, std::vector<TriggerTest>& tests, std::string& error) {
    kind = 1;
    tests.clear();
    for (const auto& words : statements(text)) {
        if (words[0] == "kind") {
            if (words.size() != 2 || !number(words[1], kind)) return refuse(error, "\"kind\" takes one number");
            continue;
        }
        TriggerTest t;
        const std::string where = "test " + std::to_string(tests.size()) + " \"" + words[0] + "\"";
        t.type = testTypeByName(words[0]);
        if (t.type < 0) {
            if (words[0].rfind("test", 0) != 0 || !number(words[0].substr(4), t.type))
                return refuse(error, where + ": a test is mission, variable, hero or test<N>");
            // Types that take values must be written by name, since the "test<N>" form carries
            // none: "test2" is refused in favour of "variable", while "test7" becomes a test of
            // type 7 without values.
            if (!testWidths(t.type).empty()) return refuse(error, where + ": name the test by its name");
            if (words.size() != 1) return refuse(error, where + ": takes no values");
            tests.push_back(t);
            continue;
        }
        // The four words are the test's name, id, symbol and value, as in "mission 5 >= 2".
        if (words.size() != 4) return refuse(error, where + ": takes an id, a comparison and a value");
        int id = 0, code = comparisonBySymbol(words[2]), value = 0;
        if (!number(words[1], id) || !number(words[3], value)) return refuse(error, where + ": not a number");
        if (code < 0) return refuse(error, where + ": \"" + words[2] + "\" is no comparison (> >= == <= < !=)");
        // The extra field goes in front to match the widths {2, 2, 1, 2}: "hero 3 < 10" becomes
        // the values 0, 3, 4, 10.
        if (t.type == 6) t.values.push_back(0);  // a field the interpreter skips
        t.values.insert(t.values.end(), {id, code, value});
        tests.push_back(std::move(t));
    }
    std::vector<uint8_t> check;
    return encodeTrigger(kind, tests, check, error);
}

// Prints one step per line in the form assembleCommands reads.
std::string disassembleCommands(const std::vector<ScriptCommand>& commands) {
    std::string out;
    for (const ScriptCommand& c : commands) {
        out += opcodeName(c.opcode);
        for (size_t i = 0; i < c.values.size(); ++i) {
            // The same place where assembleCommands accepts a name; a variable without one is
            // printed as its number.
            const char* special = c.opcode == kVariableStep && i == 0 ? specialVariableName(c.values[i]) : nullptr;
            out += " ";
            out += special ? special : std::to_string(c.values[i]);
        }
        out += "\n";
    }
    return out;
}

// The kind is printed even when it is 1, the default of assembleTrigger.
std::string disassembleTrigger(int kind, const std::vector<TriggerTest>& tests) {
    std::string out = "kind " + std::to_string(kind) + "\n";
    for (const TriggerTest& t : tests) {
        const char* name = testTypeName(t.type);
        // Matches the "test<N>" form of assembleTrigger, which takes no values.
        if (!name) {
            out += "test" + std::to_string(t.type) + "\n";
            continue;
        }
        // Steps over the field in front of a hero test, so that the id, comparison and value are
        // found at the same places from first on.
        const size_t first = t.type == 6 ? 1 : 0;
        // Guards the three reads below; a test with too few values, possible in a list not built
        // by the decoder, is left out of the text.
        if (t.values.size() < first + 3) continue;
        const char* symbol = comparisonSymbol(t.values[first + 1]);
        out += std::string(name) + " " + std::to_string(t.values[first]) + " " +
               (symbol ? symbol : std::to_string(t.values[first + 1])) + " " + std::to_string(t.values[first + 2]) + "\n";
    }
    return out;
}

}  // namespace tw::datafmt
