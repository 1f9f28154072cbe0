/*
 * Serialises in-memory game data into resource file contents: scene records, the config header,
 * string sections, key arrays and the scene key list. Each writer checks its input while building
 * a buffer and hands the result to out as its last step, so a refusal returns false with the
 * reason in error and leaves out as it was. Nothing is kept between calls, but two writers are
 * linked by data: the offsets that writeScenes returns are the directory writeConfig expects in
 * sceneOffsets, so the scenes have to be written first.
 */
#include "tools/datafmt/ResourceFormats.h"

#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/SectionWriter.h"

#include <set>

namespace tw::datafmt {

namespace {
// Returns false so that a check can set the reason and leave its function in one statement.
bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}
}  // namespace

// Positions are taken from the writer's size before each record and once more after the last, so n
// scenes give n + 1 offsets and a record's length is the difference of two neighbours. No scenes
// give the single offset 0. offsets is filled on the way: after a refusal it holds a partial list,
// unlike out.
bool writeScenes(const std::vector<SceneRecord>& scenes, std::string& out, std::vector<int32_t>& offsets,
                 std::string& error) {
    BinaryWriter w;
    offsets.clear();
    for (size_t s = 0; s < scenes.size(); ++s) {
        const SceneRecord& scene = scenes[s];
        std::string at = "scene " + std::to_string(s) + ": ";
        // The limits in this function are the largest values of the signed counts written below:
        // 16 bits for actors, 8 bits for tracks, actors per track and key frames. One more would
        // wrap to a negative count in the cast.
        if (scene.actors.size() > 32767) return refuse(error, at + "more than 32767 actors");
        if (scene.tracks.size() > 127) return refuse(error, at + "more than 127 cut-scene tracks");
        offsets.push_back(static_cast<int32_t>(w.size()));
        w.writeInt16(0);
        w.writeInt16(scene.keyArrayIndex);
        w.writeInt32(scene.sceneMode);
        w.writeInt16(0);
        w.writeInt16(static_cast<int16_t>(scene.actors.size()));
        // A table of byte offsets, counted from the first actor word, precedes the words. Actors
        // of 3 and 5 words give 0, 12 and the closing entry 32. The sum is kept in 64 bits so that
        // the check after the loop can still see it pass the 32-bit range.
        int64_t offset = 0;
        for (const auto& actor : scene.actors) {
            w.writeInt32(static_cast<int32_t>(offset));
            offset += int64_t(actor.size()) * 4;
        }
        if (offset > INT32_MAX) return refuse(error, at + "actor words too long");
        w.writeInt32(static_cast<int32_t>(offset));
        for (const auto& actor : scene.actors)
            for (int32_t v : actor) w.writeInt32(v);
        w.writeInt8(static_cast<int8_t>(scene.tracks.size()));
        for (const TrailerTrack& track : scene.tracks) {
            if (track.actors.size() > 127) return refuse(error, at + "a cut scene with more than 127 actors");
            w.writeInt16(track.frames);
            w.writeInt8(static_cast<int8_t>(track.actors.size()));
            for (const TrailerActor& actor : track.actors) {
                if (actor.keyFrames.size() > 127) return refuse(error, at + "an actor with more than 127 key frames");
                w.writeInt16(actor.id);
                w.writeInt8(static_cast<int8_t>(actor.keyFrames.size()));
                for (const KeyFrame& k : actor.keyFrames) {
                    w.writeUInt16(k.frame);
                    // The casts keep the bit pattern: an action of 200 becomes -56, which is the
                    // same byte 0xC8.
                    w.writeInt8(static_cast<int8_t>(k.action));
                    w.writeInt8(static_cast<int8_t>(k.unused));
                    w.writeInt16(k.x);
                    w.writeInt16(k.y);
                    w.writeInt8(static_cast<int8_t>(k.flags));
                }
            }
        }
    }
    offsets.push_back(static_cast<int32_t>(w.size()));
    out = w.bytes();
    return true;
}

bool writeConfig(const ConfigFile& c, std::string& out, std::string& error) {
    size_t scenes = c.sceneAnimationLists.size();
    if (scenes > 65535) return refuse(error, "more than 65535 scenes");
    // The extra offset is the end of the last scene, so even a config without scenes needs one
    // entry.
    if (c.sceneOffsets.size() != scenes + 1)
        return refuse(error, "the scene directory needs " + std::to_string(scenes + 1) + " offsets");
    // The 9999 written after animationCount marks the extended header. The short header has
    // mapMLGCount in that very place, so a count of 9999 there would read as the marker. Nonzero
    // UI counts are refused because the short form has no field for them and they would be lost.
    if (!c.extendedHeader && (c.uiAnimationCount || c.uiMLGCount || c.mapMLGCount == 9999))
        return refuse(error, "UI counts need the extended header");
    if (c.actorTypes.size() > 127) return refuse(error, "more than 127 actor types");
    BinaryWriter w;
    // Written unsigned, hence the limit of 65535 where the signed counts stop at 32767 or 127.
    w.writeUInt16(static_cast<uint16_t>(scenes));
    for (int32_t o : c.sceneOffsets) w.writeInt32(o);
    w.writeInt16(0);
    w.writeInt16(c.dialoguePortraitAnimationID);
    w.writeInt16(0);
    w.writeInt16(0);
    w.writeInt16(c.animationCount);
    if (c.extendedHeader) {
        w.writeInt16(9999);
        w.writeInt16(c.uiAnimationCount);
        w.writeInt16(c.uiMLGCount);
    }
    w.writeInt16(c.mapMLGCount);
    w.writeInt16(c.aniMLGCount);
    // The lists carry no scene number and are matched by position, so an empty one must still
    // write its count of 0.
    for (const auto& list : c.sceneAnimationLists) {
        if (list.size() > 32767) return refuse(error, "a scene animation list over 32767 ids");
        w.writeInt16(static_cast<int16_t>(list.size()));
        for (int16_t id : list) w.writeInt16(id);
    }
    w.writeInt8(static_cast<int8_t>(c.actorTypes.size()));
    for (const ActorType& t : c.actorTypes) {
        w.writeInt16(t.animationId);
        w.writeInt16(t.objectType);
        w.writeInt8(t.byte1);
        w.writeInt8(t.byte2);
        w.writeInt8(t.kind);
    }
    out = w.bytes();
    return true;
}

bool writeStringSections(const std::array<std::vector<std::string>, 5>& sections, std::string& out,
                         std::string& error) {
    // The bodies are built first because the table in front of them needs their lengths.
    std::vector<std::string> bodies;
    for (size_t k = 0; k < sections.size(); ++k) {
        if (sections[k].size() > 32767) return refuse(error, "string section " + std::to_string(k) + " over 32767 strings");
        BinaryWriter s;
        s.writeInt16(static_cast<int16_t>(sections[k].size()));
        for (const std::string& text : sections[k]) {
            if (!s.writeString(text))
                return refuse(error, "string section " + std::to_string(k) + ": a text longer than 32767 bytes");
        }
        bodies.push_back(s.bytes());
    }
    // The table holds each section's length (the loader skips by it).
    BinaryWriter w;
    // A length includes the section's own 16-bit count: five empty sections give the lengths 2, 2,
    // 2, 2, 2 and the total 10.
    w.writeInt16(static_cast<int16_t>(bodies.size()));
    int32_t total = 0;
    for (const auto& body : bodies) {
        w.writeInt32(static_cast<int32_t>(body.size()));
        total += static_cast<int32_t>(body.size());
    }
    w.writeInt32(total);
    for (const auto& body : bodies) w.writeBytes(body);
    out = w.bytes();
    return true;
}

bool writeKeyArrays(const std::vector<std::vector<KeyArray>>& sections, std::string& out, std::string& error) {
    if (sections.size() > 32767) return refuse(error, "more than 32767 key-array sections");
    std::vector<std::string> bodies;
    for (size_t k = 0; k < sections.size(); ++k) {
        if (sections[k].size() > 32767) return refuse(error, "key-array section " + std::to_string(k) + " over 32767 arrays");
        BinaryWriter s;
        s.writeInt16(static_cast<int16_t>(sections[k].size()));
        for (const KeyArray& array : sections[k]) {
            // The loader takes 4 x count as a signed 16-bit number.
            if (array.size() * 4 > 32767)
                return refuse(error, "key-array section " + std::to_string(k) + ": an array over 8191 entries");
            // The count is in entries of four words, not in words. The largest array accepted,
            // 8191 entries, makes 32764; 8192 would make 32768 and no longer fit.
            s.writeInt16(static_cast<int16_t>(array.size()));
            for (const auto& entry : array)
                for (int32_t v : entry) s.writeInt32(v);
        }
        bodies.push_back(s.bytes());
    }
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(bodies.size()));
    writeSections(w, bodies);
    out = w.bytes();
    return true;
}

// A key holds no spaces, so the single space on a line parts it from the id. Only keys must be
// unique; two keys may share an id. An empty list gives just the comment line.
bool writeSceneKeys(const std::vector<std::pair<std::string, int32_t>>& keys, std::string& out, std::string& error) {
    std::string text = "# scene key and id\n";
    std::set<std::string> seen;
    for (const auto& [key, id] : keys) {
        // The comma expression sets error first and then yields false as the return value.
        if (key.empty() || key.size() > 32) return error = "scene key \"" + key + "\": 1 to 32 characters", false;
        for (char ch : key)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
                return error = "scene key \"" + key + "\": a-z, 0-9 and '_' only", false;
        if (id < 0 || id > 32766) return error = "scene key \"" + key + "\": id " + std::to_string(id) + " out of range", false;
        if (!seen.insert(key).second) return error = "scene key \"" + key + "\" named twice", false;
        text += key + " " + std::to_string(id) + "\n";
    }
    out = std::move(text);
    return true;
}

}  // namespace tw::datafmt
