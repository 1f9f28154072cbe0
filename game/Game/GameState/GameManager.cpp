// The game manager's life and the start of a game: the hooks it installs in
// the layers below, and new, loaded and reset games, which touch every
// concern.

#include "game/Game/GameState/GameManager.h"

#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Pay/PayGame.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

namespace {

// The additive bias of the hero values in memory.
constexpr int32_t kHeroValueBias = 0x2F6B19C3;

// Every game opens all the soul package's cells.
constexpr int32_t kSoulPackageCells = 24;

}  // namespace

// Creates the views of this game that the layers below work through, and installs them with the
// hooks. The hooks capture nothing and look the game manager up when they run, so they must be
// cleared before it goes.
GameManager::GameManager() : hero_(kHeroValueBias) {
    saves_.saveOwners_ = makeSaveOwners(*this);
    StorageManager::instance().setOwners(saves_.saveOwners_.get());
    StorageManager::instance().setFailureNotice([](const std::string& text) { PayManager::instance().showPayResult(text, 3); });
    ResourceLoader::setGameModeHook([](int mode) { GameManager::instance().setGameMode(mode); });
    AniData::setLevelContextHook([] {
        const GameManager& game = GameManager::instance();
        AniData::LevelContext context;
        context.heroRole = game.getHeroInfo(kRole);
        context.gameMode = game.hub_.gameMode_;
        context.fixedHeroRole = game.hero_.fixedHeroRole_;
        // Without a worn soul fighter the row keeps the context's default.
        if (auto soul = game.getHeroEquipmentByDetailType(kSoulFighterSlot))
            context.soulFighterRow = soul->getProperty(BaseGood::kId);
        return context;
    });
    MissionManager::instance().setCompletionHook([](int id) { GameManager::instance().grantMissionRewards(id); });
    MissionManager::instance().setRefreshHook([] { GameManager::instance().refreshMissionObjects(); });
    // The state members own these views while the layers below get raw pointers, which is why the
    // destructor has to uninstall them before the members are destroyed.
    hero_.goodsGame_ = makeGoodsGame();
    GoodsGame::install(hero_.goodsGame_.get());
    hero_.skillWorld_ = makeSkillWorld();
    SkillWorld::install(hero_.skillWorld_.get());
    offers_.payGame_ = makePayGame();
    PayGame::install(offers_.payGame_.get());
    setGainedGoodsMessage([](const GainedGoods& goods) {
        GameManager::instance().showConfigTextMessage(127, goods, engine::Size(400, 200));
    });
    // Runs at each camera move, so a changed lock or shake counts from the next move on.
    CameraManager::setGameValuesHook([] {
        const LevelRun& level = GameManager::instance().level_;
        CameraManager::GameValues values;
        values.lockMode = level.lockMode();
        values.lockRect = level.lockRect();
        values.shakeX = level.shakeOffsetX();
        values.shakeY = level.shakeOffsetY();
        return values;
    });
}

// Takes back what the constructor installed. A view is uninstalled only while it is still the
// current one, so one installed by somebody else since then stays in force.
GameManager::~GameManager() {
    if (GoodsGame::current() == hero_.goodsGame_.get()) GoodsGame::install(nullptr);
    if (SkillWorld::current() == hero_.skillWorld_.get()) SkillWorld::install(nullptr);
    if (PayGame::current() == offers_.payGame_.get()) PayGame::install(nullptr);
    setGainedGoodsMessage(nullptr);
    ResourceLoader::setGameModeHook(nullptr);
    AniData::setLevelContextHook(nullptr);
    CameraManager::setGameValuesHook(nullptr);
    // Asking exists() first avoids calling instance() for a manager that is already gone at
    // shutdown.
    if (MissionManager::exists()) {
        MissionManager::instance().setCompletionHook(nullptr);
        MissionManager::instance().setRefreshHook(nullptr);
    }
    // The failure notice goes together with the owners: if other owners have been set, both are
    // left alone.
    if (StorageManager::exists() && StorageManager::instance().owners() == saves_.saveOwners_.get()) {
        StorageManager::instance().setOwners(nullptr);
        StorageManager::instance().setFailureNotice(nullptr);
    }
}

// The common first step of a new and a loaded game. It also drops the slot and the role, so both
// callers have to set them again afterwards.
void GameManager::resetGameData() {
    hub_.boxLayer_.reset();
    GameObjectManager::instance().removeAllObjects();
    // A cleared key reads -1, not 0, so startNewGame has to write its zeros out.
    hero_.heroInfo_.clear();
    hero_.heroEquip_.clear();
    hero_.heroObject_.reset();
    GoodsManager::instance().clearAllGoods(true);
    GameDataManager::instance().resetAllSystemVariates();
    MissionManager::instance().resetAllMissions();
}

// Builds a fresh hero from the role's table row. The reset must come first, since it would wipe
// the values, goods and variables set below.
void GameManager::startNewGame(int32_t slot, int32_t role) {
    resetGameData();
    level_.forgetStoredPosition();
    const GameDataManager& data = GameDataManager::instance();
    const int32_t startHpMp = data.getIntData(tables::kRole, role, tables::role::kStartHpMp);
    const int32_t firstScene = data.getIntData(tables::kRole, role, tables::role::kFirstScene);
    setHeroInfo(kSlot, slot);
    setHeroInfo(kRole, role);
    setHeroInfo(kLevel, 1);
    // HP and MP start from the same table column.
    setHeroInfo(kHP, startHpMp);
    setHeroInfo(kMP, startHpMp);
    setHeroInfo(kIngots, 0);
    setHeroInfo(kExperience, 0);
    setHeroInfo(kPaidTotal, 0);
    setHeroInfo(kSkillPoints, 0);
    setHeroInfo(kCopper, 0);
    // The role's first scene serves both as the hub scene and as the next scene to enter.
    setHeroInfo(kHubScene, firstScene);
    setHeroInfo(kFightValue, 0);
    level_.setNextSceneID(firstScene);

    GoodsManager& goods = GoodsManager::instance();
    for (int32_t& state : goods.getReceiveTypes()) state = 0;
    PayManager& pay = PayManager::instance();
    pay.clearBuyFlags();
    // The first-purchase variable: at once while the gate is off; with the
    // gate on only once the first-purchase gift has been bought.
    GameDataManager& variables = GameDataManager::instance();
    // The index is compared with the variable count, so a variable table too short for it skips
    // the write. When the condition fails, the variable keeps what resetGameData left in it.
    if ((!offers_.firstGiftGate_ || pay.isFirstPurchaseBought()) &&
        PayManager::kFirstPurchaseVariable < variables.getSystemVariateCount())
        variables.setSystemVariateValue(PayManager::kFirstPurchaseVariable, 1);

    namespace grid = tables::package;
    auto freeCells = [&](int32_t row) { return data.getIntData(tables::kPackage, row, grid::kFreeCells); };
    const int32_t bagCells = freeCells(grid::kEquipmentBag);
    const int32_t itemCells = freeCells(grid::kItemBag);
    const int32_t storageCells = freeCells(grid::kLimitedStorage);
    goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, bagCells);
    // The count is kept as a hero value besides being set on the package, because loadSavedGame
    // unlocks the bag's cells from that value. The item bag works the same way.
    setHeroInfo(kBagCells, bagCells);
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, itemCells);
    setHeroInfo(kItemBagCells, itemCells);
    // This count is the same in every game, so no hero value keeps it.
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, kSoulPackageCells);
    if (auto storage = goods.getLimitedStorage()) storage->setUnlockCellCount(storageCells);

    StorageManager::instance().loadLSData();
    SkillManager::instance().initHeroSkills(role);
    hub_.skillPage_ = 0;
    hub_.exitButtonVisible_ = true;
    // Stays behind the writes above: anything credited earlier, such as ingots, would be
    // overwritten by the starting values.
    PayManager::instance().deliverOpenTransactions(slot);
}

// Restores a game from its slot. Unlike startNewGame it sets only the slot itself and takes the
// role and cell counts from the loaded hero values.
void GameManager::loadSavedGame(int32_t slot) {
    resetGameData();
    level_.forgetStoredPosition();
    // The reset has dropped the slot and loadAll takes no slot argument, so it is put back before
    // loading.
    setHeroInfo(kSlot, slot);
    StorageManager& storage = StorageManager::instance();
    storage.loadAll();
    storage.loadRewardData();
    // Needs the loaded role; before loadAll the key would still read -1.
    SkillManager::instance().initHeroSkills(getHeroInfo(kRole));
    GoodsManager& goods = GoodsManager::instance();
    // Also depends on loadAll, which has to bring the stored cell counts back first.
    goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, getHeroInfo(kBagCells));
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, getHeroInfo(kItemBagCells));
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, kSoulPackageCells);
    hub_.skillPage_ = 0;
    hub_.exitButtonVisible_ = true;
    // Comes after loading, so that the saved values cannot overwrite what is delivered here.
    PayManager::instance().deliverOpenTransactions(slot);
}

}  // namespace tw
