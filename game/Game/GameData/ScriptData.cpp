/*
 * Reads one scene's scripts and dialogue lines from a stream that holds two parts back to back,
 * each starting with its own table of section offsets. enterSection moves to the scene's section,
 * the part's loader reads it, and a final skip passes the remaining scenes' sections. The script
 * part must run first, since its final skip leaves the stream at the dialogue part. Both loaders
 * fill local lists and move them into the members only after the last stream check.
 */
#include "game/Game/GameData/ScriptData.h"

#include "engine/base/Console.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"

namespace tw {

using namespace dataload;

void ScriptData::loadSceneScripts(int sceneId) {
    engine::log("Ready to load :%s", kFileName);
    TWInputStream in(kFileName);
    if (!hasData(in, kFileName)) TW_DATA_FAIL(kFileName, "the file is missing or empty");
    std::string error;
    if (!loadSceneScripts(in, sceneId, error)) TW_DATA_FAIL(kFileName, error);
    engine::log("Load file:%s finish!", kFileName);
}

bool ScriptData::loadSceneScripts(TWInputStream& in, int sceneId, std::string& error) {
    // Both counts are reset up front because a failed script part keeps the dialogue part from
    // running, and its count would still describe the former scene.
    scriptCount_ = 0xFFFF;
    dialogueCount_ = -1;
    return loadScriptPart(in, sceneId, error) && loadDialoguePart(in, sceneId, error);
}

bool ScriptData::enterSection(TWInputStream& in, int sceneId, int32_t& toPartEnd, std::string& error) {
    int16_t sections = in.readInt16();
    if (!nonNegative(sections, "sections", error) || !fits(in, int64_t(sections) + 1, 4, "section offsets", error))
        return false;
    if (sceneId < 0 || sceneId >= sections) {
        error = "scene " + std::to_string(sceneId) + " is not among the " + std::to_string(sections) +
                " sections";
        return false;
    }
    // The table has one offset more than there are sections; the last is the part's end. With 3
    // sections, offsets 0, 40, 100, 160 and scene 1, at is 40, next 100 and end 160, so toPartEnd
    // becomes 60. For the last scene next and end are the same entry and it is 0.
    int32_t at = 0, next = 0, end = 0;
    for (int k = 0; k <= sections; ++k) {
        int32_t v = in.readInt32();
        if (k == sceneId) at = v;
        if (k == sceneId + 1) next = v;
        if (k == sections) end = v;
    }
    if (at < 0 || next < at || end < next) {
        error = "the section offsets are not in order";
        return false;
    }
    // Offsets count from the first byte after the table, so the loop has to read every entry
    // before this skip.
    in.skip(at);
    toPartEnd = end - next;
    return streamIntact(in, error);
}

bool ScriptData::readList(TWInputStream& in, TWVectorT<unsigned char>& list, int header, std::string& error) {
    // The stored length leaves out the header bytes: a length of 10 takes 12 bytes for a trigger
    // list and 11 for a command list.
    int32_t length = in.readInt32();
    if (!fits(in, int64_t(length) + header, 1, "script bytes", error)) return false;
    list.init(static_cast<uint32_t>(length + header));
    in.readBytes(list);
    return true;
}

bool ScriptData::loadScriptPart(TWInputStream& in, int sceneId, std::string& error) {
    int32_t toEnd = 0;
    if (!enterSection(in, sceneId, toEnd, error)) return false;
    int16_t scripts = in.readInt16();
    if (!fits(in, scripts, 2, "scripts", error)) return false;
    TWVectorT<unsigned char, 3> triggers, commands;
    triggers.init(static_cast<uint32_t>(scripts));
    commands.init(static_cast<uint32_t>(scripts));
    for (int i = 0; i < scripts; ++i) {
        int16_t entries = in.readInt16();
        // An entry needs at least 8 bytes, the two 4-byte lengths of its trigger and command
        // lists.
        if (!fits(in, entries, 8, "script entries", error)) return false;
        triggers[i].init(static_cast<uint32_t>(entries));
        commands[i].init(static_cast<uint32_t>(entries));
        // All trigger lists of a script come before its command lists, so the two loops can't be
        // merged; index j ties the two together.
        for (int j = 0; j < entries; ++j) {
            if (!readList(in, triggers[i][j], kTriggerHeaderBytes, error)) return false;
        }
        for (int j = 0; j < entries; ++j) {
            if (!readList(in, commands[i][j], kCommandHeaderBytes, error)) return false;
        }
        if (!streamIntact(in, error)) return false;
    }
    // Lands on the part's end only if the reads above used up exactly this scene's section.
    in.skip(toEnd);
    if (!streamIntact(in, error)) return false;
    scriptTriggers_ = std::move(triggers);
    scriptCommands_ = std::move(commands);
    scriptCount_ = static_cast<uint16_t>(scripts);
    return true;
}

bool ScriptData::loadDialoguePart(TWInputStream& in, int sceneId, std::string& error) {
    int32_t toEnd = 0;
    if (!enterSection(in, sceneId, toEnd, error)) return false;
    int16_t lines = in.readInt16();
    if (!fits(in, lines, 4, "dialogue lines", error)) return false;
    TWVectorT<TWVectorT<short>> params;
    TWVectorT<std::string> texts;
    params.init(static_cast<uint32_t>(lines));
    texts.init(static_cast<uint32_t>(lines));
    for (int k = 0; k < lines; ++k) {
        int16_t values = in.readInt16();
        if (!fits(in, values, 2, "dialogue values", error)) return false;
        params[k].init(static_cast<uint32_t>(values));
        for (int v = 0; v < values; ++v) params[k][v] = in.readInt16();
        texts[k] = in.readString();
        if (!streamIntact(in, error)) return false;
        engine::log("对话:%s", texts[k].c_str());
    }
    in.skip(toEnd);
    if (!streamIntact(in, error)) return false;
    dialogueParams_ = std::move(params);
    dialogueTexts_ = std::move(texts);
    dialogueCount_ = lines;
    return true;
}

}  // namespace tw
