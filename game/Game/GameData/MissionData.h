#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/Base/tools/Tools.h"

namespace tw {

class GameDataManager;
class TWInputStream;

struct Mission {
    std::string name;
    std::string description;
    int32_t state = 0;
    int32_t type = 0;
    int32_t detailType = 0;
    int32_t id = 0;
    int32_t mapIndex = 0;
};

// The mission records of "questvar.bin" (after the system variables).
class MissionData : public Singleton<MissionData> {
public:
    static constexpr int kFinishedState = 100;

    // Reads the records; the detail type and map index come from the mission
    // table of the game data (0 when a mission has no row there). On failure nothing
    // changes.
    bool loadMissions(TWInputStream& in, const GameDataManager& data, std::string& error);

    int32_t missionCount = 0;  // as the file states it
    std::unordered_map<int, Mission> missions;
};

}  // namespace tw
