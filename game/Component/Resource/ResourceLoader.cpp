/*
 * Parses the game's binary resource files into two process-wide tables, one for the directory in
 * config.bin and one for the current scene. The directory must be loaded before a scene, since
 * scene offsets and actor types come from it. A scene's record, strings and key arrays are
 * gathered in a separate table, which replaces the live one after the last check; then the scene's
 * mode is passed to the hook. The lookups at the end read the live tables.
 */
#include "game/Component/Resource/ResourceLoader.h"

#include <utility>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"

namespace tw {

using namespace dataload;

namespace {

GlobalResourceTables g_globals;
SceneResourceTables g_scene;
std::function<void(int)> g_gameModeHook;

// Wide input takes 4 bytes a value and narrow input 2, whatever T is. The callers test n with fits
// first, because a negative n would become a huge unsigned size here.
template <typename T>
void readInts(TWInputStream& in, TWVectorT<T>& out, int n, bool wide) {
    out.init(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) out[i] = static_cast<T>(wide ? in.readInt32() : in.readInt16());
}

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

// The starts table has one entry more than there are actors, so id + 1 must lie inside it too:
// with 3 actors there are 4 entries, and id 2 is the last one accepted.
int SceneResourceTables::actorWord(int actorId, int k) const {
    if (actorId < 0 || actorId + 1 >= sceneActorStarts.getSizeInt32() || k < 0) return 0;
    // Added in 64 bits, so that a large k cannot overflow int before the range test.
    int64_t at = int64_t(sceneActorStarts[actorId]) + k;
    if (at < 0 || at >= sceneActorData.getSizeInt32()) return 0;
    return sceneActorData[static_cast<uint32_t>(at)];
}

GlobalResourceTables& ResourceLoader::globals() { return g_globals; }
SceneResourceTables& ResourceLoader::scene() { return g_scene; }
void ResourceLoader::setGameModeHook(std::function<void(int)> hook) { g_gameModeHook = std::move(hook); }

// ---- config.bin ----

void ResourceLoader::loadGlobalData() {
    engine::log("Ready to load :%s", kConfigFile);
    TWInputStream configfile(kConfigFile);
    if (!hasData(configfile, kConfigFile)) TW_DATA_FAIL(kConfigFile, "missing, or empty");
    // Starting from the live tables carries over what the parser does not rebuild: the actor
    // counts, and the animation and MLG pointer tables once they exist.
    GlobalResourceTables tables = g_globals;
    std::string error;
    if (!loadGlobalData(configfile, tables, error)) TW_DATA_FAIL(kConfigFile, error);
    g_globals = std::move(tables);
    engine::log("Load file:%s finish!", kConfigFile);
}

// Reads the header, the scenes' animation lists and the actor types in file order into locals. t
// is written only after the last check, so a failure leaves it as it was.
bool ResourceLoader::loadGlobalData(TWInputStream& in, GlobalResourceTables& t, std::string& error) {
    uint16_t scenes = in.readUInt16();
    engine::log("--ScenesCount:%d", scenes);
    if (!fits(in, int64_t(scenes) + 1, 4, "scene offsets", error)) return false;
    TWVectorT<int> offsets;
    readInts(in, offsets, scenes + 1, true);
    // Words that are not stored must still be read, as that moves the stream on to the next field.
    in.readInt16();
    int16_t portrait = in.readInt16();
    in.readInt16();
    in.readInt16();
    int16_t animations = in.readInt16();
    engine::log("--AnimationCount:%d", animations);
    int16_t uiAnimations = 0, uiMLGs = 0, mapMLGs = 0;
    int16_t x = in.readInt16();
    // This word has two meanings. 9999 announces three further counts; another value is itself the
    // map MLG count, so 40 gives mapMLGs 40 and leaves both UI counts at 0.
    if (x == kExtendedHeader) {
        uiAnimations = in.readInt16();
        uiMLGs = in.readInt16();
        mapMLGs = in.readInt16();
        engine::log("--UIAnimationCOunt:%d", uiAnimations);
        engine::log("--UIMLGCount:%d", uiMLGs);
        engine::log("--MAPMLGCount:%d", mapMLGs);
    } else {
        mapMLGs = x;
    }
    int16_t aniMLGs = in.readInt16();
    engine::log("--ANiMLGCount:%d", aniMLGs);
    if (!streamIntact(in, error)) return false;
    if (animations < 0 || uiAnimations < 0 || uiMLGs < 0 || mapMLGs < 0 || aniMLGs < 0)
        return fail(error, "a negative resource count in the header");

    TWVectorT<TWVectorT<short>> lists;
    lists.init(scenes);
    for (int s = 0; s < scenes; ++s) {
        int16_t n = in.readInt16();
        if (!fits(in, n, 2, "scene animations", error)) return false;
        readInts(in, lists[s], n, false);
    }
    int8_t types = in.readInt8();
    // One type takes 7 bytes: two 16-bit words and three single bytes. The count is a signed byte,
    // so 127 types are the limit.
    if (!nonNegative(types, "actor types", error) || !fits(in, types, 7, "actor types", error)) return false;
    TWVectorT<short> typeAnimations, objectTypes;
    TWVectorT<signed char> bytes1, bytes2, kinds;
    typeAnimations.init(types);
    objectTypes.init(types);
    bytes1.init(types);
    bytes2.init(types);
    kinds.init(types);
    for (int k = 0; k < types; ++k) {
        typeAnimations[k] = in.readInt16();
        objectTypes[k] = in.readInt16();
        bytes1[k] = in.readInt8();
        bytes2[k] = in.readInt8();
        kinds[k] = in.readInt8();
    }
    if (!streamIntact(in, error)) return false;

    t.sceneCount = scenes;
    t.sceneOffsets = std::move(offsets);
    t.dialoguePortraitAnimationID = portrait;
    t.animationCount = animations;
    t.uiAnimationCount = uiAnimations;
    t.uiMLGCount = uiMLGs;
    t.mapMLGCount = mapMLGs;
    t.aniMLGCount = aniMLGs;
    // Created once: the animation loader keeps what it loaded across calls.
    if (t.levelMLGs.useCount() == 0) t.levelMLGs.init(static_cast<uint32_t>(aniMLGs));
    if (t.levelAnimations.useCount() == 0) t.levelAnimations.init(static_cast<uint32_t>(animations));
    t.sceneAnimationLists = std::move(lists);
    t.actorTypeCount = static_cast<uint16_t>(types);
    t.actorTypeAnimationIDs = std::move(typeAnimations);
    t.actorTypeObjectTypes = std::move(objectTypes);
    t.actorTypeBytes1 = std::move(bytes1);
    t.actorTypeBytes2 = std::move(bytes2);
    t.actorTypeKinds = std::move(kinds);
    return true;
}

// ---- scenes.bin, string.bin, keyArray.bin ----

void ResourceLoader::loadScene(int sceneId) {
    engine::log("Ready to load :%s", kScenesFile);
    engine::log("--SceneID=%d", sceneId);
    // The new table takes over the strings and key arrays held so far. loadStringSections passes
    // over sections that are filled, and the key arrays stay in use when the new record's
    // key-array index is negative.
    SceneResourceTables fresh;
    for (int k = 0; k < SceneResourceTables::kStringSections; ++k) fresh.stringSections[k] = g_scene.stringSections[k];
    fresh.sceneKeyArrays = g_scene.sceneKeyArrays;
    std::string error;
    {
        TWInputStream scenesfile(kScenesFile);
        if (!hasData(scenesfile, kScenesFile)) TW_DATA_FAIL(kScenesFile, "missing, or empty");
        if (!loadSceneRecord(scenesfile, g_globals, sceneId, fresh, error)) {
            // Where the record starts is config.bin's word: name both.
            if (sceneId >= 0 && sceneId + 1 < g_globals.sceneOffsets.getSizeInt32())
                error = "scene " + std::to_string(sceneId) + " (at byte " +
                        std::to_string(g_globals.sceneOffsets[sceneId]) + ", by the scene directory of " +
                        kConfigFile + "): " + error;
            TW_DATA_FAIL(kScenesFile, error);
        }
    }
    {
        TWInputStream strings(kStringFile);
        if (!hasData(strings, kStringFile)) TW_DATA_FAIL(kStringFile, "the file is missing or empty");
        if (!loadStringSections(strings, fresh, error)) TW_DATA_FAIL(kStringFile, error);
    }
    if (fresh.sceneKeyArrayIndex >= 0) {
        TWInputStream keys(kKeyArrayFile);
        if (!hasData(keys, kKeyArrayFile)) TW_DATA_FAIL(kKeyArrayFile, "the file is missing or empty");
        // The prefix tested below is the text loadKeyArrays builds for an index out of range, so
        // the two must change together. Its trailing space keeps it from matching a message that
        // begins with "key-array sections".
        if (!loadKeyArrays(keys, fresh.sceneKeyArrayIndex, fresh, error)) {
            // A section the file does not have is the scene record's fault.
            if (error.rfind("key-array section ", 0) == 0)
                TW_DATA_FAIL(kScenesFile, "scene " + std::to_string(sceneId) + ": " + error + " of " +
                                              kKeyArrayFile);
            TW_DATA_FAIL(kKeyArrayFile, error);
        }
    }
    // Counted on a copy, because countAnimationActors changes the numbers before it can fail.
    std::map<int32_t, int32_t> counts = g_globals.actorCountByAnimation;
    if (!countAnimationActors(g_globals, fresh, counts, error)) TW_DATA_FAIL(kScenesFile, error);
    // The live scene is replaced before the mode hook runs, so a hook that calls scene() sees the
    // new one. The new actor counts are stored only after the hook has returned.
    g_scene = std::move(fresh);
    applySceneMode(g_scene.sceneMode);
    engine::log("Load file:%s finish!", kScenesFile);
    g_globals.actorCountByAnimation = std::move(counts);
}

bool ResourceLoader::loadSceneRecord(TWInputStream& in, const GlobalResourceTables& global, int sceneId,
                                     SceneResourceTables& s, std::string& error) {
    if (sceneId < 0 || sceneId + 1 >= global.sceneOffsets.getSizeInt32())
        return fail(error, "scene " + std::to_string(sceneId) + " is not among the " +
                               std::to_string(global.sceneCount) + " scenes of the directory");
    in.skip(global.sceneOffsets[sceneId]);
    in.readInt16();
    int16_t keyIndex = in.readInt16();
    int32_t mode = in.readInt32();
    in.readInt16();
    int16_t actors = in.readInt16();
    engine::log("--SceneActorsCount=%d", actors);
    if (!streamIntact(in, error)) return false;
    if (!nonNegative(actors, "actors", error) || !fits(in, int64_t(actors) + 1, 4, "actor offsets", error))
        return false;
    TWVectorT<int> offsets;
    readInts(in, offsets, actors + 1, true);
    // Offsets are in bytes and actor data in 4-byte words, so the shift converts one to the other:
    // offsets 0, 12 and 20 give starts 0, 3 and 5, with 5 words in total.
    int32_t words = offsets[actors] >> 2;
    if (!fits(in, words, 4, "actor words", error)) return false;
    TWVectorT<int> starts;
    starts.init(static_cast<uint32_t>(actors) + 1);
    for (int i = 0; i <= actors; ++i) {
        starts[i] = offsets[i] >> 2;
        // A start equal to words is accepted because the closing entry has that value. An actor
        // that starts there has no data, and countAnimationActors refuses it later.
        if (starts[i] < 0 || starts[i] > words)
            return fail(error, "actor " + std::to_string(i) + " starts outside the actor words");
    }
    TWVectorT<int> data;
    readInts(in, data, words, true);
    // These fields are set before the trailer is parsed, so they stay changed if the trailer
    // fails. Pass a table that can be dropped, as loadScene does.
    s.sceneKeyArrayIndex = keyIndex;
    s.sceneMode = mode;
    s.sceneActorCount = actors;
    s.sceneActorStarts = std::move(starts);
    s.sceneActorData = std::move(data);
    return loadTrailerData(in, s, error);
}

// Expects the stream just behind the actor words, where loadSceneRecord leaves it. A track is a
// 16-bit frame count and a byte actor count, then for each actor a 16-bit id, a byte key-frame
// count and the key frames.
bool ResourceLoader::loadTrailerData(TWInputStream& in, SceneResourceTables& s, std::string& error) {
    int8_t tracks = in.readInt8();
    if (!nonNegative(tracks, "cut-scene tracks", error)) return false;
    TWVectorT<short> frames;
    TWVectorT<signed char> actorCounts;
    TWVectorT<TWVectorT<short>> ids;
    TWVectorT<TWVectorT<signed char, 2>> keyFrames;
    frames.init(tracks);
    actorCounts.init(tracks);
    ids.init(tracks);
    keyFrames.init(tracks);
    for (int t = 0; t < tracks; ++t) {
        frames[t] = in.readInt16();
        int8_t n = in.readInt8();
        if (!nonNegative(n, "cut-scene actors", error)) return false;
        actorCounts[t] = n;
        ids[t].init(n);
        keyFrames[t].init(n);
        for (int a = 0; a < n; ++a) {
            ids[t][a] = in.readInt16();
            int8_t m = in.readInt8();
            if (!fits(in, m, SceneResourceTables::kKeyFrameBytes, "key frames", error)) return false;
            // Key frames stay raw bytes, 9 to a frame, so a count of 3 makes a block of 27.
            // readBytes is given no length, so the vector is sized first.
            keyFrames[t][a].init(static_cast<uint32_t>(m) * SceneResourceTables::kKeyFrameBytes);
            in.readBytes(keyFrames[t][a]);
        }
        if (!streamIntact(in, error)) return false;
    }
    s.trailerCount = tracks;
    s.trailerFrameCounts = std::move(frames);
    s.trailerActorCounts = std::move(actorCounts);
    s.trailerActorIDs = std::move(ids);
    s.trailerKeyFrames = std::move(keyFrames);
    return streamIntact(in, error);
}

bool ResourceLoader::loadStringSections(TWInputStream& in, SceneResourceTables& s, std::string& error) {
    int16_t count = in.readInt16();
    if (!nonNegative(count, "string sections", error) || !fits(in, int64_t(count) + 1, 4, "string sections", error))
        return false;
    TWVectorT<int> table;
    readInts(in, table, count + 1, true);
    // Filled aside and moved over at the end, so an error in a later section does not leave s with
    // only some of the strings.
    TWVectorT<std::string> read[SceneResourceTables::kStringSections];
    for (int k = 0; k < SceneResourceTables::kStringSections; ++k) {
        // A section s already has is jumped over by its table word, to bring the stream to the
        // next one. The last section has nothing behind it and needs no jump.
        if (s.stringSections[k].useCount() == 0) {
            int16_t n = in.readInt16();
            if (!fits(in, n, 2, "strings", error)) return false;
            read[k].init(static_cast<uint32_t>(n));
            for (int i = 0; i < n; ++i) read[k][i] = in.readString();
        } else if (k < SceneResourceTables::kStringSections - 1) {
            if (k >= table.getSizeInt32())
                return fail(error, "string section " + std::to_string(k) + " has no entry in the section table");
            in.skip(table[k]);
        }
        if (!streamIntact(in, error)) return false;
    }
    for (int k = 0; k < SceneResourceTables::kStringSections; ++k) {
        if (read[k].useCount() != 0) s.stringSections[k] = std::move(read[k]);
    }
    return true;
}

bool ResourceLoader::loadKeyArrays(TWInputStream& in, int index, SceneResourceTables& s, std::string& error) {
    int16_t sections = in.readInt16();
    if (!nonNegative(sections, "key-array sections", error) ||
        !fits(in, int64_t(sections) + 1, 4, "key-array sections", error))
        return false;
    TWVectorT<int> offsets;
    readInts(in, offsets, sections + 1, true);
    if (index < 0 || index >= sections)
        return fail(error, "key-array section " + std::to_string(index) + " is not among the " +
                               std::to_string(sections) + " sections");
    in.skip(offsets[index]);
    int16_t n = in.readInt16();
    if (!fits(in, n, 2, "key arrays", error)) return false;
    TWVectorT<TWVectorT<int>> arrays;
    arrays.init(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        int16_t m = in.readInt16();
        // The word read counts groups of four ints: 3 stands for 12 values, or 48 bytes.
        int16_t values = static_cast<int16_t>(m * 4);
        if (!fits(in, values, 4, "key-array values", error)) return false;
        readInts(in, arrays[i], values, true);
    }
    if (!streamIntact(in, error)) return false;
    s.sceneKeyArrays = std::move(arrays);
    return true;
}

int ResourceLoader::gameModeForSceneMode(int sceneMode) {
    switch (sceneMode) {
        case 4: return 0;
        case 2: return 2;
        case 1: return 1;
        default: return -1;
    }
}

void ResourceLoader::applySceneMode(int sceneMode) {
    int mode = gameModeForSceneMode(sceneMode);
    // Without a hook the mode is dropped; it is not kept for a hook set later.
    if (mode >= 0 && g_gameModeHook) g_gameModeHook(mode);
}

// Keeps the keys, because they decide which animations countAnimationActors counts.
void ResourceLoader::resetAnimationActorCounts(std::map<int32_t, int32_t>& counts) {
    for (auto& entry : counts) entry.second = 0;
}

// Takes an actor's first word as its type, maps the type to an animation and raises that
// animation's count. On an error counts holds partial numbers, so the caller should discard it.
bool ResourceLoader::countAnimationActors(const GlobalResourceTables& global, const SceneResourceTables& s,
                                          std::map<int32_t, int32_t>& counts, std::string& error) {
    resetAnimationActorCounts(counts);
    for (int id = 0; id < s.sceneActorCount; ++id) {
        int start = s.sceneActorStarts[id];
        if (start >= s.sceneActorData.getSizeInt32())
            return fail(error, "actor " + std::to_string(id) + " has no words");
        int type = s.sceneActorData[start];
        if (type < 0 || type >= global.actorTypeCount)
            return fail(error, "actor " + std::to_string(id) + " has actor type " + std::to_string(type) +
                                   ", outside the " + std::to_string(global.actorTypeCount) + " types");
        // Animations without an entry are ignored and none is added. With entries 7 and 9 and
        // three actors whose types lead to 7, 7 and 8, the result is 2 for 7 and 0 for 9.
        auto it = counts.find(global.actorTypeAnimationIDs[type]);
        if (it != counts.end()) ++it->second;
    }
    return true;
}

// Empties the vectors but leaves plain numbers such as sceneActorCount and sceneMode at their old
// values, so those do not tell whether a scene is loaded. With the string sections empty, the next
// loadScene reads them from the file again.
void ResourceLoader::clearSceneData() {
    g_scene.sceneActorStarts.clear();
    g_scene.sceneActorData.clear();
    g_scene.trailerFrameCounts.clear();
    g_scene.trailerActorCounts.clear();
    g_scene.trailerActorIDs.clear();
    g_scene.trailerKeyFrames.clear();
    for (auto& section : g_scene.stringSections) section.clear();
    g_scene.sceneKeyArrays.clear();
}

int ResourceLoader::findGroupIndex(int actorId) {
    for (int t = 0; t < g_scene.trailerActorIDs.getSizeInt32(); ++t) {
        const auto& ids = g_scene.trailerActorIDs[t];
        for (int a = 0; a < ids.getSizeInt32(); ++a) {
            if (ids[a] == actorId) return t;
        }
    }
    return -1;
}

int ResourceData::getObjectType(int actorId) const {
    const auto& s = ResourceLoader::scene();
    const auto& g = ResourceLoader::globals();
    // The size of the starts table is tested as well, since clearSceneData empties it without
    // resetting sceneActorCount.
    if (actorId < 0 || actorId >= s.sceneActorCount || actorId + 1 >= s.sceneActorStarts.getSizeInt32()) return -1;
    int start = s.sceneActorStarts[actorId];
    if (start >= s.sceneActorData.getSizeInt32()) return -1;
    int type = s.sceneActorData[start];
    if (type < 0 || type >= g.actorTypeObjectTypes.getSizeInt32()) return -1;
    return g.actorTypeObjectTypes[type];
}

}  // namespace tw
