#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;
struct AniData;
class ContractionMLG;

// The resource directory of "config.bin", read once at start-up.
struct GlobalResourceTables {
    uint16_t sceneCount = 0;
    TWVectorT<int> sceneOffsets;
    int16_t dialoguePortraitAnimationID = 0;
    int16_t animationCount = 0;
    int16_t uiAnimationCount = 0;
    int16_t uiMLGCount = 0;
    int16_t mapMLGCount = 0;
    int16_t aniMLGCount = 0;
    TWVectorT<AniData*> levelAnimations;
    TWVectorT<ContractionMLG*> levelMLGs;
    TWVectorT<TWVectorT<short>> sceneAnimationLists;
    uint16_t actorTypeCount = 0;
    TWVectorT<short> actorTypeAnimationIDs;
    TWVectorT<short> actorTypeObjectTypes;
    TWVectorT<signed char> actorTypeBytes1;  // kept, not interpreted
    TWVectorT<signed char> actorTypeBytes2;  // kept, not interpreted
    TWVectorT<signed char> actorTypeKinds;
    std::map<int32_t, int32_t> actorCountByAnimation;
};

// The content of one scene: "scenes.bin", "string.bin", "keyArray.bin".
struct SceneResourceTables {
    static constexpr int kStringSections = 5;
    static constexpr int kKeyFrameBytes = 9;

    int32_t sceneActorCount = 0;
    TWVectorT<int> sceneActorStarts;
    TWVectorT<int> sceneActorData;
    int32_t sceneKeyArrayIndex = -1;
    int32_t sceneMode = 0;
    int32_t trailerCount = 0;
    TWVectorT<short> trailerFrameCounts;
    TWVectorT<signed char> trailerActorCounts;
    TWVectorT<TWVectorT<short>> trailerActorIDs;
    TWVectorT<TWVectorT<signed char, 2>> trailerKeyFrames;
    TWVectorT<std::string> stringSections[kStringSections];
    TWVectorT<TWVectorT<int>> sceneKeyArrays;

    // Word k of an actor; 0 outside its words.
    int actorWord(int actorId, int k) const;
};

// Reads the resource directory and the content of one scene into the
// process-wide tables. Missing files and data that ends early or indexes
// outside its own tables stop the program with a message naming the file;
// the parse steps report the same as an error and change nothing.
class ResourceLoader {
public:
    static constexpr const char* kConfigFile = "config.bin";
    static constexpr const char* kScenesFile = "scenes.bin";
    static constexpr const char* kStringFile = "string.bin";
    static constexpr const char* kKeyArrayFile = "keyArray.bin";
    static constexpr int kExtendedHeader = 9999;

    static GlobalResourceTables& globals();
    static SceneResourceTables& scene();

    static void loadGlobalData();
    static bool loadGlobalData(TWInputStream& in, GlobalResourceTables& tables, std::string& error);

    static void loadScene(int sceneId);
    // Reads the scene record into scene (which should start cleared); the
    // string sections and key arrays are separate steps.
    static bool loadSceneRecord(TWInputStream& in, const GlobalResourceTables& global, int sceneId,
                                SceneResourceTables& scene, std::string& error);
    static bool loadTrailerData(TWInputStream& in, SceneResourceTables& scene, std::string& error);
    // Fills the sections that are empty, passes over the others.
    static bool loadStringSections(TWInputStream& in, SceneResourceTables& scene, std::string& error);
    static bool loadKeyArrays(TWInputStream& in, int index, SceneResourceTables& scene, std::string& error);
    // Game mode for a scene mode: 4 -> 0 (level), 2 -> 2 (world map),
    // 1 -> 1 (hub); -1 leaves the mode as it is.
    static int gameModeForSceneMode(int sceneMode);
    static void applySceneMode(int sceneMode);
    static bool countAnimationActors(const GlobalResourceTables& global, const SceneResourceTables& scene,
                                     std::map<int32_t, int32_t>& counts, std::string& error);
    static void resetAnimationActorCounts(std::map<int32_t, int32_t>& counts);

    static void clearSceneData();
    // First cut-scene track whose actors include actorId; -1 when none.
    static int findGroupIndex(int actorId);

    // Receives the game mode a loaded scene asks for (the game manager).
    static void setGameModeHook(std::function<void(int)> hook);
};

// One lookup over the resource tables.
class ResourceData : public Singleton<ResourceData> {
public:
    // The object type of the actor's type; -1 when the actor or its type is
    // not in the tables.
    int getObjectType(int actorId) const;
};

}  // namespace tw
