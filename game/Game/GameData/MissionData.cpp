#include "game/Game/GameData/MissionData.h"

#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

bool MissionData::loadMissions(TWInputStream& in, const GameDataManager& data, std::string& error) {
    int16_t count = in.readInt16();
    // Each record holds at least its id, type, four string lengths and four flags.
    if (!dataload::fits(in, count, 14, "missions", error)) return false;
    std::unordered_map<int, Mission> loaded;
    for (int i = 0; i < count; ++i) {
        Mission m;
        m.id = in.readInt8();
        m.type = in.readInt8();
        m.name = in.readString();
        m.description = in.readString();
        in.readString();  // two further texts the game does not show
        in.readString();
        // Four optional groups of values nothing uses: a flag, then the values.
        static const int kGroupBytes[4] = {5, 5, 4, 4};
        for (int bytes : kGroupBytes) {
            if (in.readInt8() == 1) in.skip(bytes);
        }
        if (!dataload::streamIntact(in, error)) {
            error = "mission record " + std::to_string(i) + ": " + error;
            return false;
        }
        m.detailType = data.getIntData(tables::kMission, m.id, tables::mission::kDetailType);
        m.mapIndex = data.getIntData(tables::kMission, m.id, tables::mission::kMapIndex);
        loaded[m.id] = std::move(m);
    }
    if (!dataload::streamIntact(in, error)) return false;
    missionCount = count;
    missions = std::move(loaded);
    return true;
}

}  // namespace tw
