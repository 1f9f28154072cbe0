#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

// ---- scenes.bin ----

struct KeyFrame {
    uint16_t frame = 0;
    uint8_t action = 0;
    uint8_t unused = 0;
    int16_t x = 0, y = 0;
    uint8_t flags = 0;
};

struct TrailerActor {
    int16_t id = 0;
    std::vector<KeyFrame> keyFrames;
};

struct TrailerTrack {
    int16_t frames = 0;
    std::vector<TrailerActor> actors;
};

struct SceneRecord {
    int16_t keyArrayIndex = -1;
    int32_t sceneMode = 4;
    std::vector<std::vector<int32_t>> actors;  // word 0 is the actor type
    std::vector<TrailerTrack> tracks;
};

// The records back to back; offsets gets the position of each record and
// the end (what config.bin's scene directory holds).
bool writeScenes(const std::vector<SceneRecord>& scenes, std::string& out, std::vector<int32_t>& offsets,
                 std::string& error);

// ---- config.bin ----

struct ActorType {
    int16_t animationId = 0;
    int16_t objectType = 0;
    int8_t byte1 = 0, byte2 = 0;
    int8_t kind = 0;
};

struct ConfigFile {
    std::vector<int32_t> sceneOffsets;  // scene count + 1 entries
    int16_t dialoguePortraitAnimationID = 0;
    int16_t animationCount = 0;
    bool extendedHeader = true;
    int16_t uiAnimationCount = 0;  // 0 unless extended
    int16_t uiMLGCount = 0;
    int16_t mapMLGCount = 0;
    int16_t aniMLGCount = 0;
    std::vector<std::vector<int16_t>> sceneAnimationLists;  // one per scene
    std::vector<ActorType> actorTypes;
};

bool writeConfig(const ConfigFile& config, std::string& out, std::string& error);

// ---- string.bin ----

bool writeStringSections(const std::array<std::vector<std::string>, 5>& sections, std::string& out,
                         std::string& error);

// ---- keyArray.bin ----

using KeyArray = std::vector<std::array<int32_t, 4>>;
bool writeKeyArrays(const std::vector<std::vector<KeyArray>>& sections, std::string& out, std::string& error);

// ---- scenekeys.txt ----
// One "key id" line per scene, in the order given, under a comment line.
// Refuses a key outside [a-z0-9_]{1,32}, a repeated key or an id outside
// 0..32766.
bool writeSceneKeys(const std::vector<std::pair<std::string, int32_t>>& keys, std::string& out, std::string& error);

}  // namespace tw::datafmt
