// The resource directory and the scenes: config.bin (from config.json,
// actors.json and the scenes), scenes.bin, string.bin (sections.json),
// keyArray.bin and script.bin (the scenes' scripts and dialogue lines).
#include <algorithm>
#include <set>

#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ResourceFormats.h"
#include "tools/datafmt/ScriptCode.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

// Builds the actor types, string sections and scenes in stages that share the Context.
// declareActorTypes and declareScenes load the files and settle the ids and shared names;
// buildScenes then resolves those names to numbers, fills the format structures and hands the
// finished files to the Context. Declaring comes first, since one scene file may use names that
// another source defines. Each scene also has a local name table for its objects, scripts and
// lines. The image and animation counts in the Context must be final before buildScenes runs,
// because it checks against them and writes them to config.bin.
constexpr const char* kActorsFile = "actors.json";
constexpr const char* kSectionsFile = "sections.json";
constexpr const char* kConfigFile = "config.json";
constexpr int kActorWords = 24;  // words 0..23: type .. name index
// Ids run from 0 to 126; declareActorTypes passes this value minus one as the upper limit.
constexpr int kMaxActorTypes = 127;

std::string keyOf(const Json& item) {
    // An item that is no object, has no key or has a key that is not a string gives an empty
    // string, which callers read as "unnamed".
    return item.is_object() && item.contains("key") && item["key"].is_string() ? item["key"].get<std::string>()
                                                                                 : std::string();
}

std::string itemName(const Json& item, const char* what, size_t index) {
    std::string key = keyOf(item);
    return key.empty() ? std::string(what) + " " + std::to_string(index) : std::string(what) + " \"" + key + "\"";
}

// Local names of one scene: its objects, scripts and dialogue lines.
bool declareLocal(const SourceFile& file, const char* field, const char* space, const char* what, Names& local,
                  std::string& error) {
    const Json& list = file.doc.value(field, Json::array());
    if (!list.is_array()) return refuse(error, file.at(field) + ": expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string key = keyOf(list[i]);
        // The number of a name is its position in the list. Unnamed items are skipped but still
        // take a position: in a list of "a", an unnamed item and "b", the names get 0 and 2.
        // Inserting an item shifts raw numbers used elsewhere in the scene, but not names.
        if (!key.empty() && !local.declare(space, key, static_cast<int>(i), file.at(itemName(list[i], what, i)), error))
            return false;
    }
    return true;
}

// A negative result tells readTest that the value is no comparison symbol and has to be resolved
// as an ordinary value.
int comparisonCode(const Json& v) { return v.is_string() ? datafmt::comparisonBySymbol(v.get<std::string>()) : -1; }

// ["mission", id, op, value], ["variable", index, op, value], ["hero", key, op, value]
bool readTest(const Json& t, const Names& names, datafmt::TriggerTest& out, const std::string& where,
              std::string& error) {
    if (!t.is_array() || t.empty()) return refuse(error, where + ": a test is [kind, values...]");
    // The kind may be a name or a raw number; a raw number is taken without looking it up among
    // the known kinds.
    if (t[0].is_string()) {
        out.type = datafmt::testTypeByName(t[0].get<std::string>());
        if (out.type < 0) return refuse(error, where + ": unknown test " + t[0].dump() + " (mission, variable, hero)");
    } else if (!getInt(t[0], out.type, where, error)) {
        return false;
    }
    // The JSON leaves this field out, so it is added before the listed values: a test of this type
    // written with two values ends up with three, the first being 0.
    if (out.type == 6) out.values.push_back(0);  // a field the interpreter skips
    for (size_t i = 1; i < t.size(); ++i) {
        // Symbols are tried before names, so an operator can stand at any position after the kind,
        // and a name spelled like a symbol would not be reached.
        int v = comparisonCode(t[i]);
        if (v < 0 && !names.resolve(t[i], v, where + " value " + std::to_string(i), error)) return false;
        out.values.push_back(v);
    }
    return true;
}

bool readScript(const Json& script, const Names& names, datafmt::Script& out, const std::string& where,
                std::string& error) {
    // Appends the encoded entries to out in list order, so the caller passes an empty script. A
    // script without entries is valid and stays empty.
    if (!onlyKeys(script, {"key", "entries"}, where, error)) return false;
    const Json& entries = script.value("entries", Json::array());
    for (size_t e = 0; e < entries.size(); ++e) {
        std::string at = where + " entry " + std::to_string(e);
        if (!onlyKeys(entries[e], {"trigger", "do"}, at, error)) return false;
        const Json& trigger = entries[e].value("trigger", Json::object());
        if (!onlyKeys(trigger, {"kind", "tests"}, at + " trigger", error)) return false;
        // An entry without a trigger, or with one that gives no kind, gets kind 1; without tests
        // the list passed to the encoder is empty.
        int kind = 1;
        if (trigger.contains("kind") && !getInt(trigger["kind"], kind, at + " trigger kind", error)) return false;
        std::vector<datafmt::TriggerTest> tests;
        const Json& testList = trigger.value("tests", Json::array());
        for (size_t t = 0; t < testList.size(); ++t) {
            datafmt::TriggerTest test;
            if (!readTest(testList[t], names, test, at + " test " + std::to_string(t), error)) return false;
            tests.push_back(test);
        }
        std::vector<datafmt::ScriptCommand> commands;
        const Json& list = entries[e].value("do", Json::array());
        for (size_t k = 0; k < list.size(); ++k) {
            std::string cat = at + " command " + std::to_string(k);
            const Json& cmd = list[k];
            if (!cmd.is_array() || cmd.empty()) return refuse(error, cat + ": a command is [name, values...]");
            datafmt::ScriptCommand command;
            // A command name goes through the opcode table and must be known; a number is used as
            // the opcode itself.
            if (cmd[0].is_string()) {
                command.opcode = datafmt::opcodeByName(cmd[0].get<std::string>());
                if (command.opcode < 0) return refuse(error, cat + ": unknown command " + cmd[0].dump());
            } else if (!getInt(cmd[0], command.opcode, cat, error)) {
                return false;
            }
            for (size_t i = 1; i < cmd.size(); ++i) {
                int v = 0;
                // The variable step names its special variables.
                const int special = i == 1 && command.opcode == datafmt::opcodeByName("variable") && cmd[i].is_string()
                                        ? datafmt::specialVariableByName(cmd[i].get<std::string>())
                                        : -1;
                if (special >= 0) v = special;
                else if (!names.resolve(cmd[i], v, cat + " value " + std::to_string(i), error)) return false;
                command.values.push_back(v);
            }
            commands.push_back(command);
        }
        datafmt::ScriptEntry entry;
        // Tests and commands are collected in full first, because the encoders take whole lists.
        // The trigger is encoded before the commands, and a failure in the first skips the second.
        if (!datafmt::encodeTrigger(kind, tests, entry.trigger, error) ||
            !datafmt::encodeCommands(commands, entry.command, error)) {
            // The encoders know nothing of the JSON, so the script and entry are put in front of
            // their message here.
            error = at + ": " + error;
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

bool readWords(const Json& object, const Names& names, int scriptCount, int nameCount, std::vector<int32_t>& words,
               const std::string& where, std::string& error) {
    if (!onlyKeys(object, {"key", "type", "flags", "script", "action", "pos", "rect", "data", "name", "words"}, where,
                  error))
        return false;
    words.assign(kActorWords, 0);
    // Word 5 is the script index, and 0 would mean the scene's first script; -1 stands for an
    // object without one.
    words[5] = -1;
    // A field that is left out keeps its default from above; a given one may be a number or a
    // name, and resolves straight into its word.
    auto put = [&](const char* field, int word) {
        if (!object.contains(field)) return true;
        return names.resolve(object[field], words[static_cast<size_t>(word)], where + " " + field, error);
    };
    // Fills n words in a row starting at first, and insists on exactly n values so that a short
    // list cannot leave part of a position or rectangle at its default.
    auto putList = [&](const char* field, int first, size_t n) {
        if (!object.contains(field)) return true;
        const Json& v = object[field];
        if (!v.is_array() || v.size() != n)
            return refuse(error, where + " " + field + ": expected " + std::to_string(n) + " values");
        for (size_t i = 0; i < n; ++i)
            if (!names.resolve(v[i], words[static_cast<size_t>(first) + i], where + " " + field, error)) return false;
        return true;
    };
    if (!object.contains("type")) return refuse(error, where + ": every object has an actor type");
    // The second argument is the word index. The lists spread out from theirs: pos fills words 8
    // and 9, rect fills 10 to 13.
    if (!put("type", 0) || !put("flags", 2) || !put("script", 5) || !put("action", 7) || !putList("pos", 8, 2) ||
        !putList("rect", 10, 4) || !put("data", 14) || !put("name", 23))
        return false;
    // Raw words are applied after the named fields, so they win where both set the same word. They
    // also reach words that have no field name.
    if (object.contains("words")) {
        const Json& raw = object["words"];
        if (!raw.is_object()) return refuse(error, where + " words: an object of word index: value");
        for (auto it = raw.begin(); it != raw.end(); ++it) {
            int index = -1;
            // Word 0 is left out on purpose of the range: the actor type can only be set through
            // "type".
            if (!keyIndex(it.key(), index) || index < 1 || index > 255) return refuse(error, where + " words: \"" + it.key() + "\" is no word index");
            // The record grows only when needed, and the words in between become 0. Index 30 gives
            // 31 words, with 24 to 29 zero. The resize must precede the resolve below, which
            // writes through a reference into the vector.
            if (static_cast<size_t>(index) >= words.size()) words.resize(static_cast<size_t>(index) + 1, 0);
            if (!names.resolve(it.value(), words[static_cast<size_t>(index)], where + " word " + it.key(), error))
                return false;
        }
    }
    // Checked after the raw words, since one of them may have replaced word 5. With two scripts,
    // -1, 0 and 1 pass.
    if (words[5] < -1 || words[5] >= scriptCount)
        return refuse(error, where + " script: " + std::to_string(words[5]) + " is not one of the scene's " +
                                 std::to_string(scriptCount) + " scripts");
    // Checked only when a name is given: an object without one keeps 0 in word 23, and that must
    // pass even when there are no speaker names at all.
    if (object.contains("name") && (words[23] < 0 || words[23] >= nameCount))
        return refuse(error, where + " name: " + std::to_string(words[23]) + " is not a speaker name");
    return true;
}

}  // namespace

bool declareActorTypes(Context& c, std::string& error) {
    // The ids are stored in the order of the JSON list, not sorted; buildScenes pairs them with
    // the types by position.
    Declared& a = c.actors;
    if (!c.read(kActorsFile, a.file, error)) return false;
    if (!onlyKeys(a.file.doc, {"types"}, kActorsFile, error)) return false;
    const Json& list = a.file.doc.value("types", Json::array());
    std::vector<IdRequest> requests;
    for (size_t i = 0; i < list.size(); ++i) {
        IdRequest r;
        r.where = a.file.at(itemName(list[i], "actor type", i));
        if (!getString(list[i].value("key", Json()), r.key, r.where + " key", error) ||
            !getPinned(list[i], "id", c.names, r.pinned, r.where, error))
            return false;
        requests.push_back(r);
    }
    if (!assignIds(requests, 0, kMaxActorTypes - 1, "actortype", c.names, a.ids, error)) return false;

    // Speaker names (string section 0) are names too.
    Declared& s = c.sections;
    if (!c.read(kSectionsFile, s.file, error)) return false;
    if (!onlyKeys(s.file.doc, {"sections"}, kSectionsFile, error)) return false;
    const Json& sections = s.file.doc.value("sections", Json::array());
    // Later code relies on this count: section 0 is read just below, and buildScenes loops over
    // five sections without checking again.
    if (!sections.is_array() || sections.size() != 5)
        return refuse(error, s.file.at("sections") + ": string.bin has exactly five sections");
    for (size_t k = 0; k < sections[0].size(); ++k) {
        std::string key = keyOf(sections[0][k]);
        // The name's number is its position in section 0. buildScenes writes each entry of the
        // section in the same order, so the number is also the index of the speaker's text.
        if (!key.empty() && !c.names.declare("name", key, static_cast<int>(k), s.file.at("section 0 entry " + std::to_string(k)), error))
            return false;
    }
    return true;
}

bool declareScenes(Context& c, std::string& error) {
    if (!declareFolder(c, "scenes", "scene", 32766, c.scenes, c.sceneCount, error)) return false;
    // The id count and the number of scenes agree only when no id is skipped. Ids 0, 1 and 3 make
    // three scenes but a count of 4, and are refused.
    if (static_cast<int>(c.scenes.size()) != c.sceneCount)
        return refuse(error, "scenes: the scene ids have a gap (" + std::to_string(c.scenes.size()) +
                                 " scenes, the last id " + std::to_string(c.sceneCount - 1) + ")");
    // After the sort a scene's position equals its id. buildScenes depends on that, because it
    // appends one record, one animation list and one set of scripts per scene without writing the
    // id next to them.
    std::sort(c.scenes.begin(), c.scenes.end(), [](const Declared& a, const Declared& b) { return a.number < b.number; });
    return true;
}

bool buildScenes(Context& c, std::string& error) {
    // Actor types.
    const Json& types = c.actors.file.doc.value("types", Json::array());
    // One slot for each id up to the highest: ids 0, 1 and 4 give five slots. Slots 2 and 3 then
    // stay unfilled and are refused after the loop. Without types the table is empty, and
    // max_element is not dereferenced.
    std::vector<datafmt::ActorType> actorTypes(c.actors.ids.empty() ? 0 : static_cast<size_t>(*std::max_element(c.actors.ids.begin(), c.actors.ids.end()) + 1));
    std::vector<bool> typeFilled(actorTypes.size(), false);
    for (size_t i = 0; i < types.size(); ++i) {
        const Json& t = types[i];
        std::string where = c.actors.file.at(itemName(t, "actor type", i));
        if (!onlyKeys(t, {"key", "id", "animation", "objectType", "ai", "kind", "bytes"}, where, error)) return false;
        int animation = 0, objectType = 0, kind = 0, b1 = 0, b2 = 0;
        // Animation and object type may be names from the shared table, while kind is a plain
        // number. Each defaults to 0 when left out.
        if (!c.names.resolve(t.value("animation", Json(0)), animation, where + " animation", error) ||
            !c.names.resolve(t.value("objectType", Json(0)), objectType, where + " objectType", error) ||
            !getInt(t.value("kind", Json(0)), kind, where + " kind", error))
            return false;
        // Fighters: the object type is their AI id + 1 (1 to 99).
        if (t.contains("ai")) {
            int ai = 0;
            // Both fields set the same value, so giving both would leave it unclear which one
            // counts.
            if (t.contains("objectType")) return refuse(error, where + ": give either \"ai\" or \"objectType\"");
            if (!c.names.resolve(t["ai"], ai, where + " ai", error)) return false;
            if (ai < 0 || ai > 98) return refuse(error, where + " ai: fighters take AI ids 0 to 98");
            objectType = ai + 1;
        }
        if (t.contains("bytes")) {
            const Json& b = t["bytes"];
            if (!b.is_array() || b.size() != 2 || !getInt(b[0], b1, where, error) || !getInt(b[1], b2, where, error))
                return refuse(error, where + " bytes: two values");
        }
        // The default animation 0 is checked as well, so a type that names none still needs at
        // least one animation to exist.
        if (animation < 0 || animation >= c.animationCount)
            return refuse(error, where + " animation: " + std::to_string(animation) + " is not below the " +
                                     std::to_string(c.animationCount) + " animations");
        // The slot is chosen by the assigned id, not by list position, because scene objects store
        // the id in word 0.
        actorTypes[static_cast<size_t>(c.actors.ids[i])] = {static_cast<int16_t>(animation), static_cast<int16_t>(objectType),
                                                      static_cast<int8_t>(b1), static_cast<int8_t>(b2), static_cast<int8_t>(kind)};
        typeFilled[static_cast<size_t>(c.actors.ids[i])] = true;
    }
    for (size_t i = 0; i < typeFilled.size(); ++i)
        if (!typeFilled[i]) return refuse(error, c.actors.file.at("types") + ": actor type " + std::to_string(i) + " is missing");

    // String sections.
    std::array<std::vector<std::string>, 5> sections;
    const Json& sectionList = c.sections.file.doc["sections"];
    for (size_t k = 0; k < 5; ++k) {
        for (size_t i = 0; i < sectionList[k].size(); ++i) {
            const Json& item = sectionList[k][i];
            std::string where = c.sections.file.at("section " + std::to_string(k) + " entry " + std::to_string(i));
            std::string text;
            // An entry is either a plain string or an object with a text. The object form exists
            // so that an entry can carry a key; the key itself is not written.
            if (item.is_object()) {
                if (!onlyKeys(item, {"key", "text"}, where, error) || !getString(item.value("text", Json()), text, where + " text", error))
                    return false;
            } else if (!getString(item, text, where, error)) {
                return false;
            }
            // Each entry adds exactly one text, an empty one included, which keeps the indices
            // equal to the positions declared earlier.
            sections[k].push_back(text);
        }
    }
    int nameCount = static_cast<int>(sections[0].size());

    // The scenes, in id order.
    std::vector<datafmt::SceneRecord> records;
    std::vector<std::vector<int16_t>> animationLists;
    std::vector<std::vector<datafmt::KeyArray>> keySections;
    datafmt::ScriptFile scripts;
    // Each pass adds one element to records, animationLists, scripts.scenes and scripts.dialogues,
    // even when the scene has nothing to put there. Skipping one would shift the data of the
    // scenes after it.
    for (const Declared& d : c.scenes) {
        const SourceFile& f = d.file;
        if (!onlyKeys(f.doc, {"key", "id", "name", "mode", "animations", "keyArrays", "objects", "tracks", "scripts",
                              "dialogue"},
                      f.name, error))
            return false;
        // A new table for each scene lets two scenes use the same key for different objects.
        Names local;
        // Scene values may also name shared things, such as actor types or speakers, which are
        // declared in the parent table.
        local.setParent(&c.names);
        // The three lists are declared before anything is resolved, so an object can name a
        // script, and a script a line, that appears later in the file.
        if (!declareLocal(f, "objects", "obj", "object", local, error) ||
            !declareLocal(f, "scripts", "script", "script", local, error) ||
            !declareLocal(f, "dialogue", "line", "line", local, error))
            return false;

        datafmt::SceneRecord scene;
        if (!getInt(f.doc.value("mode", Json()), scene.sceneMode, f.at("mode"), error)) return false;
        const Json& scriptList = f.doc.value("scripts", Json::array());
        int scriptCount = static_cast<int>(scriptList.size());

        // The set removes duplicates and sorts: three actors with animations 7, 2 and 7 give the
        // list 2, 7.
        std::set<int16_t> animations;
        const Json& objects = f.doc.value("objects", Json::array());
        for (size_t i = 0; i < objects.size(); ++i) {
            std::vector<int32_t> words;
            if (!readWords(objects[i], local, scriptCount, nameCount, words, f.at(itemName(objects[i], "object", i)), error))
                return false;
            // Has to come before the lookup below, which uses word 0 as an index into actorTypes.
            if (words[0] < 0 || static_cast<size_t>(words[0]) >= actorTypes.size())
                return refuse(error, f.at(itemName(objects[i], "object", i)) + " type: no actor type " + std::to_string(words[0]));
            animations.insert(actorTypes[static_cast<size_t>(words[0])].animationId);
            // Objects are added in list order, so an object's position here is the number its
            // local name stands for. The words are moved out and must not be read afterwards.
            scene.actors.push_back(std::move(words));
        }
        // The scene's animations: those of its actors, and any listed.
        for (const Json& a : f.doc.value("animations", Json::array())) {
            int id = 0;
            if (!c.names.resolve(a, id, f.at("animations"), error)) return false;
            if (id < 0 || id >= c.animationCount) return refuse(error, f.at("animations") + ": no animation " + std::to_string(id));
            animations.insert(static_cast<int16_t>(id));
        }
        animationLists.emplace_back(animations.begin(), animations.end());

        for (const Json& t : f.doc.value("tracks", Json::array())) {
            // The track is added only at the end of the loop, so the current size is the index of
            // the track being read.
            std::string where = f.at("track " + std::to_string(scene.tracks.size()));
            if (!onlyKeys(t, {"frames", "actors"}, where, error)) return false;
            datafmt::TrailerTrack track;
            int frames = 0;
            if (!getInt(t.value("frames", Json()), frames, where + " frames", error)) return false;
            track.frames = static_cast<int16_t>(frames);
            for (const Json& a : t.value("actors", Json::array())) {
                if (!onlyKeys(a, {"object", "keys"}, where, error)) return false;
                datafmt::TrailerActor actor;
                int object = 0;
                if (!local.resolve(a.value("object", Json()), object, where + " object", error)) return false;
                // The upper limit is the number of objects already read, so the tracks have to be
                // processed after the objects.
                if (object < 0 || static_cast<size_t>(object) >= scene.actors.size())
                    return refuse(error, where + ": no object " + std::to_string(object));
                actor.id = static_cast<int16_t>(object);
                for (const Json& k : a.value("keys", Json::array())) {
                    if (!k.is_array() || k.size() != 5) return refuse(error, where + ": a key frame is [frame, action, x, y, flags]");
                    int v[5];
                    for (int i = 0; i < 5; ++i)
                        if (!local.resolve(k[static_cast<size_t>(i)], v[i], where + " key frame", error)) return false;
                    // The values follow the order in the JSON; the 0 in third place fills a member
                    // that a key frame does not set. A frame [30, 2, 100, 80, 1] becomes 30, 2, 0,
                    // 100, 80, 1.
                    actor.keyFrames.push_back({static_cast<uint16_t>(v[0]), static_cast<uint8_t>(v[1]), 0,
                                               static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]), static_cast<uint8_t>(v[4])});
                }
                track.actors.push_back(std::move(actor));
            }
            scene.tracks.push_back(std::move(track));
        }

        if (f.doc.contains("keyArrays")) {
            std::vector<datafmt::KeyArray> arrays;
            for (const Json& array : f.doc["keyArrays"]) {
                datafmt::KeyArray entries;
                for (const Json& e : array) {
                    if (!e.is_array() || e.size() != 4) return refuse(error, f.at("keyArrays") + ": an entry is four values");
                    std::array<int32_t, 4> v{};
                    for (size_t i = 0; i < 4; ++i)
                        if (!local.resolve(e[i], v[i], f.at("keyArrays"), error)) return false;
                    entries.push_back(v);
                }
                arrays.push_back(std::move(entries));
            }
            // The index is the number of sections stored so far, taken before the push. If only
            // scenes 0 and 2 have key arrays, they get 0 and 1. A scene without the field adds no
            // section and keeps the default index, while an empty list still takes one.
            scene.keyArrayIndex = static_cast<int16_t>(keySections.size());
            keySections.push_back(std::move(arrays));
        }
        // The scene is complete at this point, including its key array index; after the move it
        // must not be changed or read.
        records.push_back(std::move(scene));

        std::vector<datafmt::Script> sceneScripts;
        for (size_t i = 0; i < scriptList.size(); ++i) {
            datafmt::Script script;
            // The script's position in this list is the number that its name and an object's word
            // 5 refer to.
            if (!readScript(scriptList[i], local, script, f.at(itemName(scriptList[i], "script", i)), error)) return false;
            sceneScripts.push_back(std::move(script));
        }
        scripts.scenes.push_back(std::move(sceneScripts));
        std::vector<datafmt::DialogueLine> lines;
        const Json& dialogue = f.doc.value("dialogue", Json::array());
        for (size_t i = 0; i < dialogue.size(); ++i) {
            std::string where = f.at(itemName(dialogue[i], "line", i));
            if (!onlyKeys(dialogue[i], {"key", "values", "text"}, where, error)) return false;
            datafmt::DialogueLine line;
            if (!getString(dialogue[i].value("text", Json()), line.text, where + " text", error)) return false;
            for (const Json& v : dialogue[i].value("values", Json::array())) {
                int n = 0;
                // Resolved through the local table, so a value can be a speaker's name or one of
                // the scene's own names as well as a number.
                if (!local.resolve(v, n, where + " values", error)) return false;
                line.values.push_back(static_cast<int16_t>(n));
            }
            lines.push_back(std::move(line));
        }
        scripts.dialogues.push_back(std::move(lines));
    }

    std::string scenesBytes;
    std::vector<int32_t> offsets;
    // Scenes are serialized before the configuration because config.bin stores the offset of each
    // scene, and those are known only once the bytes exist.
    if (!datafmt::writeScenes(records, scenesBytes, offsets, error)) return refuse(error, "scenes.bin: " + error);

    SourceFile config;
    if (!c.read(kConfigFile, config, error)) return false;
    if (!onlyKeys(config.doc, {"dialoguePortraitAnimation"}, kConfigFile, error)) return false;
    datafmt::ConfigFile cfg;
    int portrait = 0;
    if (!c.names.resolve(config.doc.value("dialoguePortraitAnimation", Json(0)), portrait,
                         config.at("dialoguePortraitAnimation"), error))
        return false;
    cfg.sceneOffsets = offsets;
    cfg.dialoguePortraitAnimationID = static_cast<int16_t>(portrait);
    // This and the counts below come from the Context, so the steps that produce animations and
    // images must have finished by now.
    cfg.animationCount = static_cast<int16_t>(c.animationCount);
    // The counts of what the builders wrote: the tables are sized by them.
    cfg.uiAnimationCount = static_cast<int16_t>(c.uiAnimationCount);
    cfg.uiMLGCount = static_cast<int16_t>(c.uiImageCount);
    cfg.mapMLGCount = static_cast<int16_t>(c.mapImageCount);
    cfg.aniMLGCount = static_cast<int16_t>(c.animationImageCount);
    cfg.sceneAnimationLists = animationLists;
    cfg.actorTypes = actorTypes;
    // The scenes' short names, loose beside the database: a level can be
    // named on the command line.
    std::vector<std::pair<std::string, int32_t>> sceneKeys;
    for (const Declared& d : c.scenes) {
        std::string key;
        // A scene needs a key here, since the text file pairs each key with the scene's id.
        if (!getString(d.file.doc.value("key", Json()), key, d.file.at("key"), error)) return false;
        sceneKeys.emplace_back(key, d.number);
    }
    std::string sceneKeysText;
    if (!datafmt::writeSceneKeys(sceneKeys, sceneKeysText, error)) return refuse(error, "scenekeys.txt: " + error);
    // The chain stops at the first failure, so files after it are not produced. Finished bytes go
    // through add; the formats whose writer can still fail go through write, which is given the
    // writer to call.
    return c.add("scenekeys.txt", std::move(sceneKeysText), false, error) &&
           c.write("config.bin", [&](std::string& out, std::string& e) { return datafmt::writeConfig(cfg, out, e); }, error) &&
           c.add("scenes.bin", std::move(scenesBytes), true, error) &&
           c.write("string.bin", [&](std::string& out, std::string& e) { return datafmt::writeStringSections(sections, out, e); },
                   error) &&
           c.write("keyArray.bin", [&](std::string& out, std::string& e) { return datafmt::writeKeyArrays(keySections, out, e); },
                   error) &&
           c.write("script.bin", [&](std::string& out, std::string& e) { return datafmt::writeScripts(scripts, out, e); }, error);
}

}  // namespace tw::datagen
