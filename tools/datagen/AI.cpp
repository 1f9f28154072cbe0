// AIData.bin: the condition and action types (ai.json) and one AI type per
// file under ai/, their position in the file being their AI id.
#include <algorithm>
#include <set>

#include "tools/datafmt/LogicFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

constexpr const char* kTypesFile = "ai.json";
constexpr int kMaxAITypes = 32767;

// What a call is checked against: id is the number stored for the type, and elements holds one
// code per value, in the order the values follow the type name.
struct TypeDecl {
    int id = 0;
    std::vector<int16_t> elements;
};

// Element names of the parameter codes.
bool elementCode(const Json& v, int16_t& code, const std::string& where, std::string& error) {
    static const std::map<std::string, int16_t> codes = {
        {"int", 0}, {"string", 1}, {"int16", 2}, {"text", 3}, {"short", 4}, {"pair", 5}, {"list", 6}};
    // A code may also be given as its number, which skips the name table.
    if (v.is_number_integer()) {
        code = static_cast<int16_t>(v.get<int>());
        return true;
    }
    if (v.is_string()) {
        auto it = codes.find(v.get<std::string>());
        if (it != codes.end()) {
            code = it->second;
            return true;
        }
    }
    return refuse(error, where + ": unknown element " + v.dump() + " (int, string, int16, text, short, pair, list)");
}

// Fills two views of one list: byName, for looking up calls later, and out, which keeps the order
// of the source for the file. Conditions and actions are read by separate calls with separate maps
// and id sets, so an id or a name has to be unique only within its own list.
bool readDecls(const SourceFile& file, const char* field, std::map<std::string, TypeDecl>& byName,
               std::vector<datafmt::AITypeDecl>& out, std::string& error) {
    const Json& list = file.doc.value(field, Json::array());
    if (!list.is_array()) return refuse(error, file.at(field) + ": expected a list");
    std::set<int> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& d = list[i];
        std::string where = file.at(std::string(field) + " " + std::to_string(i));
        std::string name;
        TypeDecl decl;
        if (!onlyKeys(d, {"id", "name", "values"}, where, error) || !getInt(d.value("id", Json()), decl.id, where + " id", error) ||
            !getString(d.value("name", Json()), name, where + " name", error))
            return false;
        // Checked here because the id is cast to int16_t when it goes into out. Negative ids down
        // to -32768 are accepted.
        if (decl.id < -32768 || decl.id > 32767) return refuse(error, where + " id: does not fit 16 bits");
        // insert reports false in second when the id is already in the set, so the check and the
        // bookkeeping are one step.
        if (!ids.insert(decl.id).second) return refuse(error, where + ": id " + std::to_string(decl.id) + " declared twice");
        const Json& values = d.value("values", Json::array());
        for (size_t k = 0; k < values.size(); ++k) {
            int16_t code = 0;
            if (!elementCode(values[k], code, where + " value " + std::to_string(k), error)) return false;
            decl.elements.push_back(code);
        }
        if (!byName.emplace(name, decl).second) return refuse(error, where + ": the name \"" + name + "\" is used twice");
        out.push_back({static_cast<int16_t>(decl.id), decl.elements});
    }
    return true;
}

// Needs a call that is a non-empty list: the size is unsigned, so size() - 1 on an empty one would
// wrap to a huge number. readCall makes sure of that first. Element 0 is the type name, so a call
// of three elements carries two values, and code i describes element i + 1.
bool readValues(const Json& call, const std::vector<int16_t>& codes, const Names& names,
                std::vector<datafmt::AIValue>& out, const std::string& where, std::string& error) {
    if (call.size() - 1 != codes.size())
        return refuse(error, where + ": " + call[0].dump() + " takes " + std::to_string(codes.size()) + " values, not " +
                                 std::to_string(call.size() - 1));
    for (size_t i = 0; i < codes.size(); ++i) {
        const Json& v = call[i + 1];
        std::string at = where + " value " + std::to_string(i);
        datafmt::AIValue value;
        switch (codes[i]) {
            // Strings are taken as written and do not go through names, unlike the numbers below.
            case 1:
            case 3:
                if (!getString(v, value.text, at, error)) return false;
                break;
            // Both kinds fill value.list and differ only in length: a pair needs exactly two
            // elements, while a list may have any number, even none. Each element is resolved by
            // itself, so numbers and names can be mixed.
            case 5:
            case 6: {
                if (!v.is_array()) return refuse(error, at + ": expected a list");
                if (codes[i] == 5 && v.size() != 2) return refuse(error, at + ": expected a pair");
                for (const Json& x : v) {
                    int n = 0;
                    if (!names.resolve(x, n, at, error)) return false;
                    value.list.push_back(n);
                }
                break;
            }
            // Codes 0, 2 and 4 land here, and so does a numeric code without a case of its own;
            // each takes one integer.
            default:
                if (!names.resolve(v, value.value, at, error)) return false;
                break;
        }
        out.push_back(std::move(value));
    }
    return true;
}

// ["name", values...] against the declared types.
template <typename Spec>
bool readCall(const Json& call, const std::map<std::string, TypeDecl>& types, const Names& names, Spec& out,
              const std::string& where, std::string& error) {
    // The order of the tests matters: call[0] may be looked at only once the call is known to be a
    // list with something in it.
    if (!call.is_array() || call.empty() || !call[0].is_string())
        return refuse(error, where + ": expected [\"type name\", values...], found " + call.dump());
    auto it = types.find(call[0].get<std::string>());
    if (it == types.end()) return refuse(error, where + ": no type called " + call[0].dump());
    // The declared id is stored, not the position in ai.json: a type listed first with id 40 is
    // written as 40. Spec may be a condition or an action, as both have a type and values.
    out.type = static_cast<int16_t>(it->second.id);
    return readValues(call, it->second.elements, names, out.values, where, error);
}

}  // namespace

// Has to run before buildAI, which sizes its table by aiTypeCount and places the entries of
// aiTypes in it.
bool declareAI(Context& c, std::string& error) {
    return declareFolder(c, "ai", "ai", kMaxAITypes - 1, c.aiTypes, c.aiTypeCount, error);
}

// The declarations are read before any AI type, because each call in a block is looked up in conds
// or actions. The output is written last, so an error in any source stops the build before
// AIData.bin is handed over.
bool buildAI(Context& c, std::string& error) {
    SourceFile typesFile;
    if (!c.read(kTypesFile, typesFile, error)) return false;
    if (!onlyKeys(typesFile.doc, {"conditions", "actions", "placeholder"}, kTypesFile, error)) return false;
    datafmt::AIDataFile file;
    std::map<std::string, TypeDecl> conds, actions;
    if (!readDecls(typesFile, "conditions", conds, file.condTypes, error) ||
        !readDecls(typesFile, "actions", actions, file.actionTypes, error))
        return false;

    // Serves both the files under ai/ and the placeholder, which is an object inside ai.json. That
    // is why the content comes in as doc, while src only supplies the place named in errors.
    auto readType = [&](const SourceFile& src, const Json& doc, datafmt::AITypeSpec& type) {
        if (!getString(doc.value("name", Json("")), type.name, src.at("name"), error)) return false;
        const Json& states = doc.value("states", Json::array());
        if (!states.is_array()) return refuse(error, src.at("states") + ": expected a list");
        std::set<std::string> stateNames;
        for (size_t s = 0; s < states.size(); ++s) {
            // Errors name the state by its position until its name is read and known to be unique;
            // from then on they use the name.
            std::string where = src.at("state " + std::to_string(s));
            datafmt::AIStateSpec state;
            if (!onlyKeys(states[s], {"name", "blocks"}, where, error) ||
                !getString(states[s].value("name", Json()), state.name, where + " name", error))
                return false;
            // The machine files a block under the first state of its name.
            if (!stateNames.insert(state.name).second)
                return refuse(error, where + ": the state name \"" + state.name + "\" is used twice");
            where = src.at("state \"" + state.name + "\"");
            const Json& blocks = states[s].value("blocks", Json::array());
            for (size_t b = 0; b < blocks.size(); ++b) {
                std::string at = where + " block " + std::to_string(b);
                if (!onlyKeys(blocks[b], {"if", "then", "else"}, at, error)) return false;
                datafmt::AIBlockSpec block;
                // [cond, "and"|"or", cond, ...]: each connective joins a
                // condition with the next one.
                const Json& conditions = blocks[b].value("if", Json::array());
                // A chain of n conditions has n - 1 connectives, which makes 2n - 1 elements,
                // always an odd number. The test therefore refuses a dangling connective and also
                // a missing or empty list, whose size 0 is even.
                if (!conditions.is_array() || conditions.size() % 2 == 0)
                    return refuse(error, at + " if: conditions joined by \"and\" or \"or\" (at least one)");
                // Conditions sit at the even positions, so k / 2 is the number of the condition:
                // the element at k = 2 is condition 1.
                for (size_t k = 0; k < conditions.size(); k += 2) {
                    datafmt::AICondSpec cond;
                    if (!readCall(conditions[k], conds, c.names, cond, at + " condition " + std::to_string(k / 2), error))
                        return false;
                    // The connective is stored with the condition on its left. In [A, "or", B], A
                    // gets join 1, and B, being last, keeps the default of its spec.
                    if (k + 1 < conditions.size()) {
                        const Json& join = conditions[k + 1];
                        if (join != "and" && join != "or")
                            return refuse(error, at + ": expected \"and\" or \"or\", found " + join.dump());
                        cond.join = join == "or" ? 1 : 0;
                    }
                    block.conditions.push_back(std::move(cond));
                }
                // Either branch may be left out and then stays an empty list of actions.
                for (const char* part : {"then", "else"}) {
                    const Json& list = blocks[b].value(part, Json::array());
                    if (!list.is_array()) return refuse(error, at + " " + part + ": expected a list of actions");
                    auto& target = std::string(part) == "then" ? block.actions : block.elseActions;
                    for (size_t k = 0; k < list.size(); ++k) {
                        datafmt::AIActionSpec action;
                        if (!readCall(list[k], actions, c.names, action, at + " " + part + " " + std::to_string(k), error))
                            return false;
                        target.push_back(std::move(action));
                    }
                }
                state.blocks.push_back(std::move(block));
            }
            type.states.push_back(std::move(state));
        }
        return true;
    };

    // Ids nobody claims get the placeholder type, so that every AI id
    // below the last builds a machine.
    datafmt::AITypeSpec placeholder;
    // Without a placeholder in ai.json the default-made spec fills the gaps.
    if (typesFile.doc.contains("placeholder")) {
        if (!readType(typesFile, typesFile.doc["placeholder"], placeholder)) return false;
    }
    // Every id starts as a copy of the placeholder and the declared types then replace theirs.
    // With a count of 5 and types at 0, 1 and 4, ids 2 and 3 keep the placeholder.
    file.types.assign(static_cast<size_t>(c.aiTypeCount), placeholder);
    for (const Declared& d : c.aiTypes) {
        if (!onlyKeys(d.file.doc, {"key", "id", "name", "states"}, d.file.name, error)) return false;
        datafmt::AITypeSpec type;
        if (!readType(d.file, d.file.doc, type)) return false;
        // The number is used as an index without a check here, so aiTypeCount has to be greater
        // than every declared number.
        file.types[static_cast<size_t>(d.number)] = std::move(type);
    }

    return c.write("AIData.bin", [&](std::string& out, std::string& e) { return datafmt::writeAIData(file, out, e); },
                   error);
}

}  // namespace tw::datagen
