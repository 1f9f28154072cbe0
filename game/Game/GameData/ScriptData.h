#pragma once

#include <cstdint>
#include <string>

#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;

// The scripts and dialogue lines of the loaded scene, from "script.bin".
class ScriptData : public Singleton<ScriptData> {
public:
    static constexpr const char* kFileName = "script.bin";
    static constexpr int kTriggerHeaderBytes = 2;
    static constexpr int kCommandHeaderBytes = 1;

    // Replaces the loaded scene's scripts; a missing, empty or short file or
    // a scene id outside it stops the program with a message naming the file.
    void loadSceneScripts(int sceneId);
    // Each part replaces the previous scene's only when it reads whole; the
    // count of a part that failed reads as unloaded (65535, -1).
    bool loadSceneScripts(TWInputStream& in, int sceneId, std::string& error);

    bool loadScriptPart(TWInputStream& in, int sceneId, std::string& error);
    bool loadDialoguePart(TWInputStream& in, int sceneId, std::string& error);

    TWVectorT<unsigned char, 3> scriptTriggers_;
    TWVectorT<unsigned char, 3> scriptCommands_;
    TWVectorT<TWVectorT<short>> dialogueParams_;
    TWVectorT<std::string> dialogueTexts_;
    uint16_t scriptCount_ = 0;
    int16_t dialogueCount_ = 0;

private:
    // Moves the stream to scene sceneId's section of a part; toPartEnd gets
    // the distance from that section's end to the end of the part.
    static bool enterSection(TWInputStream& in, int sceneId, int32_t& toPartEnd, std::string& error);
    static bool readList(TWInputStream& in, TWVectorT<unsigned char>& list, int header, std::string& error);
};

}  // namespace tw
