#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

// One dungeon entry a gate of the world map offers, read from a row of the
// dungeon table: what it is called and shows, what it costs, how long it
// lasts, where it leads, what its settlement boxes hold and what may drop.
// A plain value: the gate's lists and the selection screen copy it.
struct TranScript {
    // Grades of getMissionState.
    enum Grade : int32_t {
        kLocked = 0,
        kOpen = 1,
        kLinkTraced = 2,   // the link mission runs and a side mission was traced here
        kSideRunning = 3,  // one of the entry's side missions runs
        kLinkRunning = 4,  // the link mission (a main one) runs
        kSideTraced = 5,   // the running side mission is the one traced here
    };

    TranScript() = default;
    // Reads the dungeon table's row; an id without a row leaves the empty record.
    explicit TranScript(int32_t dungeonId);
    TranScript(const TranScript&) = default;
    TranScript& operator=(const TranScript&) = default;
    ~TranScript();

    // 0 to 5 by the link mission, the entry's missions and the mission the
    // gate was opened for (the selection request's entry mission).
    int32_t getMissionState() const;
    // Pays the entry price and starts the entry; a hero who cannot pay gets
    // message 22 (ingots) or 13 (copper) and nothing starts. True when the
    // entry started.
    bool enterScene() const;
    // Timer, entry flag, revive price, the settlement's boxes and the scene
    // to load.
    void startEntry() const;

    int32_t dungeonId = -1;
    std::string name;
    int32_t linkMission = -1;
    int32_t sceneId = -1;
    // Source 0 with the badge's animation pair; source 2, -1, -1 for none.
    CompactFrameID picture{2, -1, 0xFFFFFFFFu};
    int32_t flag = 0;
    int32_t timeLimit = 0;  // seconds; below 1 none
    int32_t extraValue = 0;
    MoneyInfo entryPrice;
    MoneyInfo boxPrice;
    std::vector<int32_t> listA;
    std::vector<int32_t> smallBox;  // second value: the small box's reward list
    std::vector<int32_t> bigBox;
    std::vector<std::shared_ptr<BaseGood>> dropGoods;
    std::vector<int32_t> missions;

    // A mission's state and type; a mission the mission table lacks counts
    // as never started, of no type (the data is outside input).
    static int32_t missionStateOf(int32_t id);
    static int32_t missionTypeOf(int32_t id);
    // States 1 and 5: in progress.
    static bool missionRuns(int32_t id) { return missionStateOf(id) == 1 || missionStateOf(id) == 5; }

    int32_t smallBoxRewardID() const { return smallBox.size() >= 2 ? smallBox[1] : -1; }
    int32_t bigBoxRewardID() const { return bigBox.size() >= 2 ? bigBox[1] : -1; }
};

}  // namespace tw
