// questvar.bin (system variables and missions) and xml/string.xml.
#include <algorithm>
#include <set>

#include "tools/datafmt/GameDataFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

// Turns the quest and string JSON into the game's tables. The quest half runs in two passes:
// declareQuests checks the file, settles variable and mission numbers and leaves the document, the
// variable count and the mission ids in c.quests; buildQuests later reads that shared state back
// and writes the records. The declare pass has to come first, because the build pass looks
// variables up by name and pairs missions with q.ids by list position. buildStringTable stands
// apart and does its whole job in one call. A failure puts its message in error and returns false.
constexpr const char* kQuestFile = "questvar.json";
constexpr const char* kStringsFile = "strings.json";
constexpr int kMaxVariables = 128;  // indices are signed bytes

const Json& listOf(const Json& doc, const char* field) {
    // The function returns a reference, so the fallback must outlive the call; a static empty list
    // does, and callers can loop over a missing field without a special case.
    static const Json empty = Json::array();
    return doc.contains(field) ? doc[field] : empty;
}

std::string itemName(const Json& item, const char* what, size_t index) {
    // Names the item in error messages: one with the key "door" reads as variable "door", while
    // the third item without a key reads as variable 2, counting from zero.
    if (item.is_object() && item.contains("key") && item["key"].is_string())
        return std::string(what) + " \"" + item["key"].get<std::string>() + "\"";
    return std::string(what) + " " + std::to_string(index);
}

bool readGroup(const Json& value, datafmt::MissionGroup& group, bool withB, const std::string& where,
               std::string& error) {
    // A null entry succeeds and leaves the caller's group as it was, so present is not set.
    if (value.is_null()) return true;
    if (!value.is_array() || value.size() != (withB ? 3u : 2u))
        return refuse(error, where + ": a group is null or " + (withB ? "[a, b, c]" : "[a, c]"));
    int a = 0, b = 0, cValue = 0;
    // With withB the list is [a, b, c] and c sits at index 2; without it c moves to index 1 and b
    // stays 0. So [10, 20] gives a = 10, b = 0, c = 20.
    if (!getInt(value[0], a, where, error) || (withB && !getInt(value[1], b, where, error)) ||
        !getInt(value[withB ? 2 : 1], cValue, where, error))
        return false;
    group.present = true;
    group.a = static_cast<int16_t>(a);
    group.b = static_cast<int8_t>(b);
    group.c = static_cast<int16_t>(cValue);
    return true;
}

}  // namespace

bool declareQuests(Context& c, std::string& error) {
    Declared& q = c.quests;
    if (!c.read(kQuestFile, q.file, error)) return false;
    const Json& doc = q.file.doc;
    if (!onlyKeys(doc, {"variableCount", "variables", "missions"}, kQuestFile, error)) return false;
    int count = 0;
    if (!doc.contains("variableCount") || !getInt(doc["variableCount"], count, q.file.at("variableCount"), error)) {
        // A missing field never reaches getInt, so error is still empty here; a message already
        // set by getInt is kept.
        if (error.empty()) error = q.file.at("variableCount") + ": missing";
        return false;
    }
    // 128 variables use indices 0 to 127, and 127 is the highest a signed byte holds.
    if (count < 0 || count > kMaxVariables)
        return refuse(error, q.file.at("variableCount") + ": at most 128 (a variable index is a signed byte)");
    // buildQuests sizes its table of kinds from this number.
    q.number = count;

    std::vector<IdRequest> vars;
    const Json& variables = listOf(doc, "variables");
    for (size_t i = 0; i < variables.size(); ++i) {
        IdRequest r;
        r.where = q.file.at(itemName(variables[i], "variable", i));
        // The kind field is only allowed here; its value is read and range-checked in buildQuests.
        if (!onlyKeys(variables[i], {"key", "index", "kind"}, r.where, error) ||
            !getString(variables[i].value("key", Json()), r.key, r.where + " key", error) ||
            !getPinned(variables[i], "index", c.names, r.pinned, r.where, error))
            return false;
        vars.push_back(r);
    }
    // The game gives variables 4 and 65 to 97 their own meanings (the
    // scripts name those): a key without an index never lands on one.
    std::set<int> special{4};
    for (int v = 65; v <= 97; ++v) special.insert(v);
    // These ids are not kept: buildQuests finds each index again by its key in the "var" names.
    std::vector<int> varIds;
    if (!assignIds(vars, 0, count - 1, "var", c.names, varIds, error, special)) return false;

    std::vector<IdRequest> missions;
    const Json& list = listOf(doc, "missions");
    for (size_t i = 0; i < list.size(); ++i) {
        IdRequest r;
        r.where = q.file.at(itemName(list[i], "mission", i));
        if (!list[i].is_object() || !getString(list[i].value("key", Json()), r.key, r.where + " key", error) ||
            !getPinned(list[i], "id", c.names, r.pinned, r.where, error))
            return false;
        missions.push_back(r);
    }
    // Mission ids are signed bytes; the game saves the states of ids 1..M,
    // so the ids are exactly those.
    if (!assignIds(missions, 1, 127, "mission", c.names, q.ids, error)) return false;
    // Distinct ids from 1 up with none above the count must fill 1 to the count. With three
    // missions, ids 1, 2 and 5 fail because 5 is greater than 3.
    for (size_t i = 0; i < q.ids.size(); ++i)
        if (q.ids[i] > static_cast<int>(q.ids.size()))
            return refuse(error, missions[i].where + ": id " + std::to_string(q.ids[i]) + " leaves a gap; the " +
                                     std::to_string(q.ids.size()) + " missions take ids 1 to " + std::to_string(q.ids.size()));
    return true;
}

bool buildQuests(Context& c, std::string& error) {
    const Declared& q = c.quests;
    const Json& doc = q.file.doc;
    datafmt::QuestVarFile file;
    // Indices that no entry in the JSON claims keep kind 0, so the file still covers the full
    // variableCount.
    file.kinds.assign(static_cast<size_t>(q.number), 0);
    const Json& variables = listOf(doc, "variables");
    for (size_t i = 0; i < variables.size(); ++i) {
        std::string where = q.file.at(itemName(variables[i], "variable", i));
        // The result is dereferenced unchecked, which relies on declareQuests having registered
        // each variable key.
        int index = *c.names.find("var", variables[i]["key"].get<std::string>());
        int kind = 0;
        if (variables[i].contains("kind") && !getInt(variables[i]["kind"], kind, where + " kind", error)) return false;
        if (kind < -128 || kind > 127) return refuse(error, where + " kind: a signed byte");
        // The index was assigned within 0 to variableCount - 1, so it falls inside kinds.
        file.kinds[static_cast<size_t>(index)] = static_cast<int8_t>(kind);
    }

    const Json& list = listOf(doc, "missions");
    std::vector<std::pair<int, datafmt::MissionRecord>> records;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& m = list[i];
        std::string where = q.file.at(itemName(m, "mission", i));
        if (!onlyKeys(m, {"key", "id", "type", "name", "description", "text3", "text4", "groups"}, where, error))
            return false;
        datafmt::MissionRecord r;
        // q.ids follows the order of the JSON list, so this loop must walk the same list without
        // skipping or reordering.
        r.id = static_cast<int8_t>(q.ids[i]);
        int type = 0;
        if (m.contains("type") && !getInt(m["type"], type, where + " type", error)) return false;
        r.type = static_cast<int8_t>(type);
        // The texts are optional: one left out becomes an empty string, while a value of the wrong
        // type is refused.
        if (!getString(m.value("name", Json("")), r.name, where + " name", error) ||
            !getString(m.value("description", Json("")), r.description, where + " description", error) ||
            !getString(m.value("text3", Json("")), r.text3, where + " text3", error) ||
            !getString(m.value("text4", Json("")), r.text4, where + " text4", error))
            return false;
        if (m.contains("groups")) {
            const Json& g = m["groups"];
            if (!g.is_array() || g.size() != 4) return refuse(error, where + " groups: four entries (null when absent)");
            // Groups 0 and 1 take three values, groups 2 and 3 take two, so the position of an
            // entry decides its shape.
            for (size_t k = 0; k < 4; ++k)
                if (!readGroup(g[k], r.groups[k], k < 2, where + " group " + std::to_string(k), error)) return false;
        }
        records.emplace_back(q.ids[i], r);
    }
    // Records in id order, so that the file reads 1, 2, 3...
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, r] : records) file.missions.push_back(std::move(r));

    return c.write("questvar.bin", [&](std::string& out, std::string& e) { return datafmt::writeQuestVar(file, out, e); },
                   error);
}

bool buildStringTable(Context& c, std::string& error) {
    SourceFile file;
    if (!c.read(kStringsFile, file, error)) return false;
    if (!onlyKeys(file.doc, {"strings"}, kStringsFile, error)) return false;
    const Json& strings = file.doc.value("strings", Json::object());
    if (!strings.is_object()) return refuse(error, file.at("strings") + ": an object of index: text");
    // The map sorts by number rather than by text, so index 2 comes before 10 whatever the order
    // in the JSON.
    std::map<int, std::string> table;
    for (auto it = strings.begin(); it != strings.end(); ++it) {
        std::string where = file.at("string " + it.key());
        int index = 0;
        if (!keyIndex(it.key(), index)) return refuse(error, where + ": the key is a string index");
        if (!getString(it.value(), table[index], where, error)) return false;
    }
    return c.add("xml/string.xml", datafmt::writeStringTable(table), true, error);
}

}  // namespace tw::datagen
