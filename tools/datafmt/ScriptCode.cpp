#include "tools/datafmt/ScriptCode.h"

#include <array>

namespace tw::datafmt {

namespace {

bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Parameter widths by opcode; the decoder reads a row up to its first 0.
const std::array<std::vector<int>, 40>& widthTable() {
    static const std::array<std::vector<int>, 40> table = {{
        {2, 2, 2, 1}, {2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 1}, {2, 2, 2, 1, 2}, {2}, {2, 1, 1, 1, 1}, {2, 1, 2, 2},
        {1, 2, 2}, {1, 2, 2}, {1, 2, 2}, {1, 2, 1, 2, 2}, {2, 2, 1, 2}, {2, 2, 1}, {2, 1}, {1}, {2, 1, 2},
        {2, 1, 2}, {1}, {1}, {1}, {2, 2}, {2, 2, 2}, {1, 2}, {2, 2, 2}, {2}, {2, 2}, {2}, {1}, {2}, {2}, {2},
        {2, 2, 1, 2, 1, 1}, {2, 1}, {2}, {2}, {2}, {1}, {1}, {1}, {1, 2, 2, 2},
    }};
    return table;
}

constexpr int kMultiMove = 30;
constexpr int kMoveGroup = 7;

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

}  // namespace

bool opcodeHasStep(int opcode) {
    switch (opcode) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10: case 15: case 16: case 17:
        case 22: case 23: case 24: case 25: case 26: case 27: case 30: case 39:
            return true;
        default:
            return false;
    }
}

const std::vector<int>& commandWidths(int opcode) {
    static const std::vector<int> none;
    if (!opcodeHasStep(opcode)) return none;
    return widthTable()[static_cast<size_t>(opcode)];
}

bool encodeTrigger(int kind, const std::vector<TriggerTest>& tests, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (kind < 0 || kind > 255 || tests.size() > 255) return refuse(error, "a trigger kind or test count beyond one byte");
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(static_cast<uint8_t>(tests.size()));
    for (size_t i = 0; i < tests.size(); ++i) {
        const TriggerTest& t = tests[i];
        std::string at = "test " + std::to_string(i);
        std::vector<int> widths;
        if (t.type == 0 || t.type == 2) widths = {2, 1, 2};
        else if (t.type == 6) widths = {2, 2, 1, 2};
        if (t.type < 0 || t.type > 255) return refuse(error, at + ": a test type beyond one byte");
        if (t.values.size() != widths.size())
            return refuse(error, at + " of type " + std::to_string(t.type) + " takes " + std::to_string(widths.size()) +
                                     " values, not " + std::to_string(t.values.size()));
        out.push_back(static_cast<uint8_t>(t.type));
        for (size_t v = 0; v < widths.size(); ++v)
            if (!put(out, t.values[v], widths[v], at + " value " + std::to_string(v), error)) return false;
    }
    return true;
}

bool encodeCommands(const std::vector<ScriptCommand>& commands, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (commands.size() > 255) return refuse(error, "more than 255 commands in one list");
    out.push_back(static_cast<uint8_t>(commands.size()));
    for (size_t i = 0; i < commands.size(); ++i) {
        const ScriptCommand& c = commands[i];
        std::string at = "command " + std::to_string(i) + " (opcode " + std::to_string(c.opcode) + ")";
        if (c.opcode < 0 || c.opcode > 255) return refuse(error, at + ": an opcode beyond one byte");
        out.push_back(static_cast<uint8_t>(c.opcode));
        if (c.opcode == kMultiMove) {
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

}  // namespace tw::datafmt
