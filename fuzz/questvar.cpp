// "questvar.bin": system variable kinds, then the mission records.
#include "FuzzInput.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/Mission/MissionManager.h"

// Loads the input into the shared GameDataManager, resets its level variates, then works through
// the mission ids MissionManager reports. Both managers are reached through instance(), so what
// one input leaves in them can meet the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzinput::stream(data, size);
    auto& vars = tw::GameDataManager::instance();
    std::string error;
    bool ok = vars.loadQuestVar(*in, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    vars.resetLevelSystemVariates();
    auto& missions = tw::MissionManager::instance();
    for (int id : missions.getMissionIDs()) {
        // Odd ids get 100 and even ids 2: id 7 takes 100, id 8 takes 2.
        missions.setMissionCompleteTypeByID(id, id & 1 ? 100 : 2, false);
        missions.getMissionCompleteDescriptionDataByID(id);
    }
    missions.getRunningMissionList();
    missions.getFinishedMissionList();
    return 0;
}
