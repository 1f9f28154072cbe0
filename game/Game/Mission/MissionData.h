#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Mission table of the game data: detail type, rewards and map index.
    static constexpr int kMissionTable = 20;
    static constexpr int kFinishedState = 100;

    // Reads the records; the detail type and map index come from the mission
    // table of data (0 when a mission has no row there). On failure nothing
    // changes.
    bool loadMissions(TWInputStream& in, const GameDataManager& data, std::string& error);

    int32_t missionCount = 0;  // as the file states it
    std::unordered_map<int, Mission> missions;
};

// Queries and changes by mission id. Every lookup of an id without a record
// stops the program; hasMission() and getMissionIDs() give the ids that exist.
class MissionManager : public Singleton<MissionManager> {
public:
    struct MissionListInfo {
        int id;
        std::string name;
    };
    struct CompleteDescription {
        std::string text;
        uint32_t colour;
    };
    // One reward good of a mission: kind, good id, count (at least 1).
    struct RewardEntry {
        int goodType;
        int goodId;
        int count;
    };

    bool hasMission(int id) const;
    // Ids of the loaded missions in ascending order: what the save walks.
    std::vector<int> getMissionIDs() const;

    const std::string& getMissionNameByID(int id) const;
    const std::string& getMissionDescriptionByID(int id) const;
    int getMissionCompleteTypeByID(int id) const;
    // Stores the state; completing (100) with grant set runs the completion
    // hook (rewards and finish screen of the level flow); every change then
    // runs the refresh hook (mission marks of the scene objects).
    void setMissionCompleteTypeByID(int id, int state, bool grant);
    int getMissionTypeByID(int id) const;
    int getMissionDetailTypeByID(int id) const;
    int getMissionMapIndexByID(int id) const;
    CompleteDescription getMissionCompleteDescriptionDataByID(int id) const;
    int getMissionRewardExpByID(int id) const;
    int getMissionRewardMoneyByID(int id) const;
    std::vector<RewardEntry> getMissionRewardEntriesByID(int id) const;

    // Sorted by id.
    std::vector<MissionListInfo> getRunningMissionList() const;
    std::vector<MissionListInfo> getFinishedMissionList() const;
    void resetAllMissions();

    void setCompletionHook(std::function<void(int id)> hook) { completionHook_ = std::move(hook); }
    void setRefreshHook(std::function<void()> hook) { refreshHook_ = std::move(hook); }

private:
    const Mission& find(int id) const;
    Mission& find(int id);

    std::function<void(int)> completionHook_;
    std::function<void()> refreshHook_;
};

}  // namespace tw
