/*
 * Serialises AI tables and scene scripts into two count-prefixed binary layouts, checking the
 * records as it writes them. Both public writers fill a local BinaryWriter and assign the caller's
 * output at the very end, so a refusal leaves that output untouched and sets the error text. The
 * AI writer emits the type declarations first and remembers their element codes; those codes then
 * decide how the values of later conditions and actions are laid out. The script writer builds one
 * byte string per scene and passes the two lists to writeSections, scripts before dialogues.
 */
#include "tools/datafmt/LogicFormats.h"

#include <map>

#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/SectionWriter.h"

namespace tw::datafmt {

namespace {

// Returns false in every case, so a caller can set the message and leave with one return
// statement.
bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Counts are stored as signed 16-bit integers, so this must hold before the cast: 32768 would be
// written as -32768.
bool count16(size_t n) { return n <= 32767; }

// Walks codes and values side by side. The codes themselves are not written here, so a reader
// needs the type's declaration to know where one value ends and the next begins. The text in at is
// a prefix for messages.
bool writeValues(BinaryWriter& w, const std::vector<int16_t>& codes, const std::vector<AIValue>& values,
                 const std::string& at, std::string& error) {
    // The loop indexes values by the position of the code, so the two lengths must agree before it
    // starts.
    if (values.size() != codes.size())
        return refuse(error, at + std::to_string(values.size()) + " values for " + std::to_string(codes.size()) +
                                 " element codes");
    for (size_t i = 0; i < codes.size(); ++i) {
        const AIValue& v = values[i];
        switch (codes[i]) {
            case 0: w.writeInt32(v.value); break;
            case 2:
            case 4:
                // Checked ahead of the narrowing cast, which would turn 40000 into -25536.
                if (v.value < -32768 || v.value > 32767) return refuse(error, at + "value does not fit 16 bits");
                w.writeInt16(static_cast<int16_t>(v.value));
                break;
            case 1:
            case 3:
                if (!w.writeString(v.text)) return refuse(error, at + "text longer than 32767 bytes");
                break;
            case 5:
                // This code writes no count, so the length has to be fixed; code 6 writes its
                // count first and may be empty, which leaves just a zero.
                if (v.list.size() != 2) return refuse(error, at + "code 5 holds exactly two values");
                w.writeInt32(v.list[0]);
                w.writeInt32(v.list[1]);
                break;
            case 6:
                w.writeInt32(static_cast<int32_t>(v.list.size()));
                for (int32_t x : v.list) w.writeInt32(x);
                break;
            default:
                // The value still takes its place in the list: codes 0, 9, 2 need three values but
                // write one 32-bit and one 16-bit integer.
                break;  // no bytes
        }
    }
    return true;
}

// Writes the declarations and fills the map that later picks the layout of each record. When an id
// is declared twice, both declarations reach the file, but records are checked against the
// elements of the last one.
bool writeDecls(BinaryWriter& w, const std::vector<AITypeDecl>& decls, std::map<int16_t, std::vector<int16_t>>& map,
                std::string& error) {
    if (!count16(decls.size())) return refuse(error, "more than 32767 type declarations");
    w.writeInt16(static_cast<int16_t>(decls.size()));
    for (const auto& d : decls) {
        if (!count16(d.elements.size())) return refuse(error, "a type with more than 32767 element codes");
        w.writeInt16(d.id);
        w.writeInt16(static_cast<int16_t>(d.elements.size()));
        for (int16_t e : d.elements) w.writeInt16(e);
        map[d.id] = d.elements;  // a later declaration replaces an earlier one
    }
    return true;
}

}  // namespace

bool writeAIData(const AIDataFile& file, std::string& out, std::string& error) {
    BinaryWriter w;
    // Conditions and actions have separate id spaces: the same id may be declared in both with
    // different elements.
    std::map<int16_t, std::vector<int16_t>> conds, actions;
    if (!writeDecls(w, file.condTypes, conds, error) || !writeDecls(w, file.actionTypes, actions, error))
        return false;
    if (!count16(file.types.size())) return refuse(error, "more than 32767 AI types");
    w.writeInt16(static_cast<int16_t>(file.types.size()));
    // Serves both action lists of a block. It looks the type up before writing, since without the
    // declared codes the values have no layout.
    auto writeAction = [&](const AIActionSpec& a, const std::string& at) {
        auto it = actions.find(a.type);
        if (it == actions.end()) return refuse(error, at + "action type " + std::to_string(a.type) + " not declared");
        w.writeInt16(a.type);
        return writeValues(w, it->second, a.values, at, error);
    };
    for (size_t t = 0; t < file.types.size(); ++t) {
        const AITypeSpec& type = file.types[t];
        if (!w.writeString(type.name) || !count16(type.states.size()))
            return refuse(error, "AI type " + std::to_string(t) + ": name or state count too large");
        w.writeInt16(static_cast<int16_t>(type.states.size()));
        for (const AIStateSpec& state : type.states) {
            std::string at = "AI type " + std::to_string(t) + " state " + state.name + ": ";
            if (!w.writeString(state.name) || !count16(state.blocks.size()))
                return refuse(error, at + "name or block count too large");
            w.writeInt16(static_cast<int16_t>(state.blocks.size()));
            for (const AIBlockSpec& block : state.blocks) {
                if (!count16(block.conditions.size()) || !count16(block.actions.size()) ||
                    !count16(block.elseActions.size()))
                    return refuse(error, at + "more than 32767 records in a block");
                // The three counts stand together ahead of the records, and the lists then follow
                // in the same order with nothing between them.
                w.writeInt16(static_cast<int16_t>(block.conditions.size()));
                w.writeInt16(static_cast<int16_t>(block.actions.size()));
                w.writeInt16(static_cast<int16_t>(block.elseActions.size()));
                for (const AICondSpec& c : block.conditions) {
                    auto it = conds.find(c.type);
                    if (it == conds.end())
                        return refuse(error, at + "condition type " + std::to_string(c.type) + " not declared");
                    // A condition starts with its join byte; an action record has none and starts
                    // at its type.
                    w.writeInt8(c.join);
                    w.writeInt16(c.type);
                    if (!writeValues(w, it->second, c.values, at, error)) return false;
                }
                for (const auto& a : block.actions)
                    if (!writeAction(a, at)) return false;
                for (const auto& a : block.elseActions)
                    if (!writeAction(a, at)) return false;
            }
        }
    }
    out = w.bytes();
    return true;
}

bool writeScripts(const ScriptFile& file, std::string& out, std::string& error) {
    if (!count16(file.scenes.size()) || !count16(file.dialogues.size())) return refuse(error, "more than 32767 scenes");
    std::vector<std::string> scriptSections;
    for (size_t s = 0; s < file.scenes.size(); ++s) {
        const auto& scripts = file.scenes[s];
        std::string at = "scene " + std::to_string(s) + ": ";
        if (!count16(scripts.size())) return refuse(error, at + "more than 32767 scripts");
        BinaryWriter b;
        b.writeInt16(static_cast<int16_t>(scripts.size()));
        for (const Script& script : scripts) {
            if (!count16(script.size())) return refuse(error, at + "a script with more than 32767 entries");
            b.writeInt16(static_cast<int16_t>(script.size()));
            // A script is written in two passes, all triggers and then all commands. Both passes
            // keep the entry order, so the nth command list belongs to the nth trigger list.
            for (const auto& e : script) {
                // The stored length leaves out the two header bytes: a trigger of 5 bytes writes
                // the length 3 and then all 5 bytes. The size check comes first because the
                // unsigned subtraction would wrap.
                if (e.trigger.size() < 2) return refuse(error, at + "a trigger list without its two header bytes");
                b.writeInt32(static_cast<int32_t>(e.trigger.size() - 2));
                b.writeBytes(e.trigger.data(), e.trigger.size());
            }
            for (const auto& e : script) {
                if (e.command.empty()) return refuse(error, at + "a command list without its header byte");
                // Here one header byte is left out, so a command list of 4 bytes stores the length
                // 3.
                b.writeInt32(static_cast<int32_t>(e.command.size() - 1));
                b.writeBytes(e.command.data(), e.command.size());
            }
        }
        // A scene without scripts still adds a section, holding just a zero count, so section
        // numbers match scene numbers.
        scriptSections.push_back(b.bytes());
    }
    std::vector<std::string> dialogueSections;
    for (size_t s = 0; s < file.dialogues.size(); ++s) {
        const auto& lines = file.dialogues[s];
        std::string at = "scene " + std::to_string(s) + ": ";
        if (!count16(lines.size())) return refuse(error, at + "more than 32767 dialogue lines");
        BinaryWriter b;
        b.writeInt16(static_cast<int16_t>(lines.size()));
        for (const DialogueLine& line : lines) {
            if (!count16(line.values.size())) return refuse(error, at + "a dialogue line with too many values");
            b.writeInt16(static_cast<int16_t>(line.values.size()));
            for (int16_t v : line.values) b.writeInt16(v);
            if (!b.writeString(line.text)) return refuse(error, at + "a dialogue text longer than 32767 bytes");
        }
        dialogueSections.push_back(b.bytes());
    }
    // The sections are complete before this writer starts. Each part carries its own count, so the
    // number of dialogue scenes may differ from that of script scenes.
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(scriptSections.size()));
    writeSections(w, scriptSections);
    w.writeInt16(static_cast<int16_t>(dialogueSections.size()));
    writeSections(w, dialogueSections);
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt
