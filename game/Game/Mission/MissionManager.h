#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/MissionData.h"

namespace tw {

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
