/*
 * Answers questions about missions by id and changes their state, working straight on the record
 * map that MissionData owns; the class itself holds only its two hooks. The accessors go through
 * find(), which stops the program on an unknown id, while the reward queries use it as a check and
 * then read the mission table of the game data. Lists are gathered from the unordered map and
 * sorted afterwards, so their order does not depend on hashing.
 */
#include "game/Game/Mission/MissionManager.h"

#include <algorithm>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

bool MissionManager::hasMission(int id) const {
    const auto& missions = MissionData::instance().missions;
    return missions.find(id) != missions.end();
}

std::vector<int> MissionManager::getMissionIDs() const {
    std::vector<int> ids;
    for (const auto& [id, m] : MissionData::instance().missions) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The reference points into MissionData's map: adding other missions leaves it valid, but erasing
// this one or replacing the map does not.
const Mission& MissionManager::find(int id) const {
    const auto& missions = MissionData::instance().missions;
    auto it = missions.find(id);
    TW_CHECK(missions.find(id) != missions.end());
    return it->second;
}

Mission& MissionManager::find(int id) {
    auto& missions = MissionData::instance().missions;
    auto it = missions.find(id);
    TW_CHECK(missions.find(id) != missions.end());
    return it->second;
}

const std::string& MissionManager::getMissionNameByID(int id) const { return find(id).name; }
const std::string& MissionManager::getMissionDescriptionByID(int id) const { return find(id).description; }

int MissionManager::getMissionCompleteTypeByID(int id) const {
    // Logged first because find() on the next line stops the program for such an id, and the log
    // then names it.
    if (!hasMission(id)) engine::log("异常任务ID:%d", id);
    return find(id).state;
}

void MissionManager::setMissionCompleteTypeByID(int id, int state, bool grant) {
    // Stored before the hooks run, so a hook that asks for this mission sees the new state. An
    // unknown id stops the program here, before either hook.
    find(id).state = state;
    if (state == MissionData::kFinishedState && grant && completionHook_) completionHook_(id);
    if (refreshHook_) refreshHook_();
}

int MissionManager::getMissionTypeByID(int id) const { return find(id).type; }
int MissionManager::getMissionDetailTypeByID(int id) const { return find(id).detailType; }
int MissionManager::getMissionMapIndexByID(int id) const { return find(id).mapIndex; }

MissionManager::CompleteDescription MissionManager::getMissionCompleteDescriptionDataByID(int id) const {
    const auto& data = GameDataManager::instance();
    // Only 0, 100 and 2 have their own result; state 1, for example, takes the default text 82.
    switch (find(id).state) {
        case 0: return {std::string(), 0};
        case MissionData::kFinishedState: return {data.getConfigString(81), 0x555555};
        case 2: return {data.getConfigString(117), 0x0ED600};
        default: return {data.getConfigString(82), 0xFF0000};
    }
}

int MissionManager::getMissionRewardExpByID(int id) const {
    // The result is dropped on purpose: the call is only the check that the mission has a record.
    find(id);
    return GameDataManager::instance().getIntData(tables::kMission, id, tables::mission::kExperience);
}

int MissionManager::getMissionRewardMoneyByID(int id) const {
    find(id);
    return GameDataManager::instance().getIntData(tables::kMission, id, tables::mission::kMoney);
}

std::vector<MissionManager::RewardEntry> MissionManager::getMissionRewardEntriesByID(int id) const {
    find(id);
    const auto& data = GameDataManager::instance();
    std::vector<RewardEntry> entries;
    int n = data.getRowListSize(tables::kMission, id);
    for (int i = 0; i < n; ++i) {
        // A count of 0 or less becomes 1, while 5 stays 5, so no entry stands for zero goods.
        int count = data.getRowListItem2(tables::kMission, id, i);
        entries.push_back({data.getRowListItem0(tables::kMission, id, i),
                           data.getRowListItem1(tables::kMission, id, i), std::max(count, 1)});
    }
    return entries;
}

namespace {
template <typename Pred>
std::vector<MissionManager::MissionListInfo> listWhere(Pred pred) {
    std::vector<MissionManager::MissionListInfo> list;
    for (const auto& [id, m] : MissionData::instance().missions) {
        if (pred(m.state)) list.push_back({id, m.name});
    }
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return list;
}
}  // namespace

std::vector<MissionManager::MissionListInfo> MissionManager::getRunningMissionList() const {
    // State 2 counts as running too, although it has its own completion text.
    return listWhere([](int s) { return s != 0 && s != MissionData::kFinishedState; });
}

std::vector<MissionManager::MissionListInfo> MissionManager::getFinishedMissionList() const {
    return listWhere([](int s) { return s == MissionData::kFinishedState; });
}

void MissionManager::resetAllMissions() {
    // Writes the states directly, so neither hook runs.
    for (auto& [id, m] : MissionData::instance().missions) m.state = 0;
}

}  // namespace tw
