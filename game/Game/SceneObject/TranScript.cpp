/*
 * Turns a dungeon table row into an entry record, grades it by mission progress, and charges and
 * starts it. The constructor also reads the hero's role and the goods filter, so the drop list
 * reflects the moment of construction, while getMissionState asks the mission manager afresh at
 * each call. enterScene checks the balance, has startEntry hand the timer, rewards and scene over,
 * and then writes the reduced balance.
 */
#include "game/Game/SceneObject/TranScript.h"

#include "engine/base/Console.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

namespace dcol = tables::dungeon;

// A missing pair becomes an empty list, so callers have to test the size before indexing.
std::vector<int32_t> pairOf(int32_t dungeonId, int32_t column) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(tables::kDungeon, dungeonId, column);
    return pair ? std::vector<int32_t>(pair->begin(), pair->end()) : std::vector<int32_t>();
}

}  // namespace

int32_t TranScript::missionStateOf(int32_t id) {
    const MissionManager& missions = MissionManager::instance();
    return missions.hasMission(id) ? missions.getMissionCompleteTypeByID(id) : 0;
}

// The -1 for an unknown mission matches neither type 0 nor type 1, so getMissionState passes over
// it.
int32_t TranScript::missionTypeOf(int32_t id) {
    const MissionManager& missions = MissionManager::instance();
    return missions.hasMission(id) ? missions.getMissionTypeByID(id) : -1;
}

// dungeonId keeps the given id even when the range check fails; the other fields then stay at
// their defaults.
TranScript::TranScript(int32_t id) : dungeonId(id) {
    const GameDataManager& data = GameDataManager::instance();
    if (id < 0 || id >= data.getRowCount(tables::kDungeon)) return;
    const int t = tables::kDungeon;
    if (const std::string* text = data.getStringData(t, id, dcol::kName)) name = *text;
    linkMission = data.getIntData(t, id, dcol::kLinkMission, -1);
    sceneId = data.getIntData(t, id, dcol::kScene, -1);

    // The badge is resolved in two steps: this pair names a table and a row, and that row holds
    // the animation pair. If either lookup comes up short, picture keeps its default.
    const std::vector<int32_t> badge = pairOf(id, dcol::kBadge);
    if (badge.size() >= 2 && badge[0] >= 0 && badge[1] >= 0) {
        const std::vector<int>* anim = data.getPairData(badge[0], badge[1], dcol::kBadgeColumn);
        if (anim && anim->size() >= 2) picture = CompactFrameID(0, (*anim)[0], static_cast<unsigned int>((*anim)[1]));
    }

    flag = data.getIntData(t, id, dcol::kFlag) == 1 ? 1 : 0;
    timeLimit = data.getIntData(t, id, dcol::kTimeLimit);
    extraValue = data.getIntData(t, id, dcol::kExtraValue);

    ObjectWorld& world = ObjectWorld::get();
    // Ingots take precedence over copper: a row with 5 ingots and 300 copper costs 5 ingots, one
    // with 0 ingots and 300 copper costs 300 copper.
    const int32_t ingots = data.getIntData(t, id, dcol::kIngots);
    entryPrice.kind = ingots > 0 ? 1 : 0;
    entryPrice.amount = ingots > 0 ? ingots : data.getIntData(t, id, dcol::kCopper);
    entryPrice.icon = world.getMoneyIcon(entryPrice.kind);
    boxPrice.kind = 1;
    boxPrice.amount = data.getIntData(t, id, dcol::kBoxPrice);
    boxPrice.icon = world.getMoneyIcon(1);

    listA = pairOf(id, dcol::kPicture);
    smallBox = pairOf(id, dcol::kSmallBox);
    bigBox = pairOf(id, dcol::kBigBox);

    const bool everything = world.getGoodsFilterValue() == 100;
    const int32_t role = world.getHeroInfo(heroinfo::kRole);
    const int n = data.getRowListSize(t, id);
    for (int i = 0; i < n; ++i) {
        const int32_t kind = data.getRowListItem0(t, id, i);
        const int32_t goodId = data.getRowListItem1(t, id, i);
        // Mission entries share the row's list with the goods and are taken out before the
        // filters, so the hero's role does not affect them.
        if (kind == dcol::kMissionEntry) {
            missions.push_back(goodId);
            continue;
        }
        if (!everything) {
            if (kind == tables::kSoulScrap) continue;
            if (kind == tables::kEquipment &&
                data.getIntData(tables::kEquipment, goodId, tables::equipment::kHeroRole, -1) != role)
                continue;
        }
        if (std::shared_ptr<BaseGood> good = createGoodByType(kind, goodId)) dropGoods.push_back(std::move(good));
    }
}

// Runs for temporaries and copies too, so one log line does not mean that the last record of a
// dungeon is gone.
TranScript::~TranScript() { engine::log("副本数据已释放！"); }

int32_t TranScript::getMissionState() const {
    if (linkMission == -1 || missionStateOf(linkMission) == 0) return kLocked;
    const int32_t entryMission = ObjectWorld::get().getDungeonEntryMission();
    int32_t g = kOpen;
    for (int32_t m : missions) {
        if (missionTypeOf(m) == 1 && missionRuns(m))
            g = (entryMission != -1 && entryMission == m) ? kSideTraced : kSideRunning;
    }
    // A running main link mission overrides the side grade. It gives kLinkTraced when the entry
    // mission is a side mission and the loop did not arrive at kSideTraced, and kLinkRunning
    // otherwise.
    if (missionTypeOf(linkMission) == 0 && missionRuns(linkMission)) {
        if (entryMission != -1 && missionTypeOf(entryMission) == 1 && g != kSideTraced) g = kLinkTraced;
        return g == kLinkTraced ? kLinkTraced : kLinkRunning;
    }
    return g;
}

bool TranScript::enterScene() const {
    if (entryPrice.amount < 1) {
        startEntry();
        return true;
    }
    ObjectWorld& world = ObjectWorld::get();
    const bool ingots = entryPrice.kind == 1;
    const heroinfo::Key key = ingots ? heroinfo::kIngots : heroinfo::kCopper;
    // With 50 in hand and a price of 80, left is -30 and the message receives the missing 30.
    const int32_t left = world.getHeroInfo(key) - entryPrice.amount;
    if (left < 0) {
        world.showGameMessage(ingots ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper, -left);
        return false;
    }
    startEntry();
    // Without the money sound or a save request: the scene change saves.
    world.setHeroInfo(key, left);
    return true;
}

// Takes no payment itself; a caller other than enterScene would start the entry for free.
void TranScript::startEntry() const {
    ObjectWorld& world = ObjectWorld::get();
    world.setGameTimer(timeLimit >= 1 ? timeLimit : 0);
    world.setDungeonEntered();
    world.resetRevivePrice();
    world.setLevelRewardInfo(smallBoxRewardID(), bigBoxRewardID(), boxPrice, name);
    GameDataManager::instance().setSystemVariateValue(1, sceneId);
}

}  // namespace tw
