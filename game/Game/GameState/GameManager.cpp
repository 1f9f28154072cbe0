#include "game/Game/GameState/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Base/exit/Missing.h"
#include "game/Base/tools/ValueBias.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/Vibrator.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

namespace {

// The additive bias of the hero values in memory.
constexpr int32_t kHeroValueBias = 0x2F6B19C3;

constexpr int kConfigTable = 0;
constexpr int kRoleTable = 3;
constexpr int kPackageTable = 32;
constexpr int kRoleStartHpMpColumn = 2;
constexpr int kRoleFirstSceneColumn = 20;
constexpr int kSoulPackageCells = 24;
constexpr int kSoulFighterIDProperty = 4;

// The save's view of the game: hero values and switches from the game
// manager, purchase flags from the purchase manager, goods, rewards and
// skills from their managers.
class GameSaveOwners : public SaveOwners {
public:
    explicit GameSaveOwners(GameManager& game) : game_(game) {}

    int32_t getHeroInfo(int32_t key) override { return game_.getHeroInfo(GameManager::HeroInfo(key)); }
    void setHeroInfo(int32_t key, int32_t value) override { game_.setHeroInfo(GameManager::HeroInfo(key), value); }
    void setNextSceneID(int32_t sceneID) override { game_.setNextSceneID(sceneID); }
    bool isSaveAllowed() override { return game_.isSaveAllowed(); }
    int32_t getGameMode() override { return game_.getGameMode(); }
    int32_t getSaveFileCount() override { return game_.getSaveFileCount(); }
    void setSaveFileCount(int32_t count) override { game_.setSaveFileCount(count); }
    bool isJoyStickFollow() override { return game_.isJoyStickFollow(); }
    void setJoyStickFollow(bool follow) override { game_.setJoyStickFollow(follow); }
    bool isVibrationOn() override { return game_.isVibrationOn(); }
    void setVibrationOn(bool on) override { game_.setVibrationOn(on); }

    bool getBuyFlag(int index) override { return PayManager::instance().getBuyFlag(index); }
    void setBuyFlag(int index, bool bought) override { PayManager::instance().setBuyFlag(index, bought); }

    bool hasLimitedStorage() override { return GoodsManager::instance().getLimitedStorage() != nullptr; }
    void loadPackages(KVStorage2D& table) override { GoodsManager::instance().load(table); }
    void savePackages(KVStorage2D& table) override { GoodsManager::instance().save(table); }
    void loadLimitedPackage(KVStorage2D& table) override { GoodsManager::instance().loadLimitedPackage(table); }
    void saveLimitedPackage(KVStorage2D& table) override { GoodsManager::instance().saveLimitedPackage(table); }
    void loadNoLimitedStorage(KVStorage2D& table) override { GoodsManager::instance().loadNoLimitedStorage(table); }
    void saveNoLimitedStorage(KVStorage2D& table) override { GoodsManager::instance().saveNoLimitedStorage(table); }
    std::vector<int32_t>& receiveTypes() override { return GoodsManager::instance().getReceiveTypes(); }

    std::vector<SkillRecord> skills() override {
        std::vector<SkillRecord> records;
        for (const auto& [id, skill] : SkillManager::instance().getSkills()) {
            if (skill) records.push_back({id, skill->getRowID(), skill->getLevel(), skill->getSlot()});
        }
        return records;
    }

    void restoreSkill(int32_t id, const int32_t* row, const int32_t* level, const int32_t* slot) override {
        auto& skills = SkillManager::instance().getSkills();
        auto found = skills.find(id);
        if (found == skills.end() || !found->second) return;
        if (row) found->second->loadSkillData(*row);
        if (level) found->second->setLevel(*level);
        if (slot) found->second->setSlot(*slot);
    }

private:
    GameManager& game_;
};

// The soul fighter object comes with the scene objects' second share; its
// operations stop the program naming themselves until then. Nothing reaches
// them yet: no scene makes a soul fighter.
SoulObject* soulCreate() { TW_MISSING("tw::SoulObject::create"); }
void soulInitData(SoulObject*, int32_t) { TW_MISSING("tw::SoulObject::initSoulData"); }
void soulSetFighter(SoulObject*, const std::shared_ptr<BaseGood>&) { TW_MISSING("tw::SoulObject::setSoulFighter"); }
GameObject* soulAsObject(SoulObject*) { TW_MISSING("tw::SoulObject"); }
void soulGetInfo(SoulObject*, const GameManager::SoulInfo&) { TW_MISSING("tw::SoulObject::getInfo"); }
void soulStoreInfo(SoulObject*) { TW_MISSING("tw::SoulObject::storeSoulInfo"); }
void soulResetSkills(SoulObject*) { TW_MISSING("tw::SoulObject::resetSoulSkills"); }

constexpr int32_t kHeroHPProperty = 0;
constexpr int32_t kHeroMPProperty = 2;
constexpr int32_t kHeroCarriedProperty = 15;

int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

GameManager::GameManager() : valueBias_(kHeroValueBias), saveOwners_(std::make_unique<GameSaveOwners>(*this)) {
    StorageManager::instance().setOwners(saveOwners_.get());
    ResourceLoader::setGameModeHook([](int mode) { GameManager::instance().setGameMode(mode); });
    AniData::setLevelContextHook([] {
        const GameManager& game = GameManager::instance();
        AniData::LevelContext context;
        context.heroRole = game.getHeroInfo(kRole);
        context.gameMode = game.gameMode_;
        context.fixedHeroRole = game.fixedHeroRole_;
        if (auto soul = game.getHeroEquipmentByDetailType(kSoulFighterSlot))
            context.soulFighterRow = soul->getProperty(kSoulFighterIDProperty);
        return context;
    });
    MissionManager::instance().setCompletionHook([](int id) { GameManager::instance().grantMissionRewards(id); });
    goodsGame_ = makeGoodsGame();
    GoodsGame::install(goodsGame_.get());
    CameraManager::setGameValuesHook([] {
        const GameManager& game = GameManager::instance();
        CameraManager::GameValues values;
        values.lockMode = game.lockMode_;
        values.lockRect = game.lockRect_;
        values.shakeX = game.shakeOffset_[0];
        values.shakeY = game.shakeOffset_[1];
        return values;
    });
}

GameManager::~GameManager() {
    if (GoodsGame::current() == goodsGame_.get()) GoodsGame::install(nullptr);
    ResourceLoader::setGameModeHook(nullptr);
    AniData::setLevelContextHook(nullptr);
    CameraManager::setGameValuesHook(nullptr);
    if (MissionManager::exists()) MissionManager::instance().setCompletionHook(nullptr);
    if (StorageManager::exists() && StorageManager::instance().owners() == saveOwners_.get())
        StorageManager::instance().setOwners(nullptr);
}

// ---- hero values ----

int32_t GameManager::getHeroInfo(HeroInfo key) const {
    auto found = heroInfo_.find(key);
    return found == heroInfo_.end() ? -1 : ValueBias::remove(found->second, valueBias_);
}

int32_t GameManager::getStoredHeroInfo(HeroInfo key) const {
    auto found = heroInfo_.find(key);
    return found == heroInfo_.end() ? 0 : found->second;
}

void GameManager::setHeroInfo(HeroInfo key, int32_t value) { heroInfo_[key] = ValueBias::apply(value, valueBias_); }

void GameManager::changeHeroInfo(HeroInfo key, int32_t delta, bool notify) {
    setHeroInfo(key, wrapAdd(getHeroInfo(key), delta));
    if (delta != 0 && notify && (key == kCopper || key == kIngots)) {
        SoundManager::instance().playSound(SoundManager::kGetGold);
        saveRequested_ = true;
    }
}

// ---- money ----

bool GameManager::moneyKey(int32_t kind, HeroInfo& key) {
    if (kind == 0) key = kCopper;
    else if (kind == 1) key = kIngots;
    else return false;
    return true;
}

bool GameManager::checkMoneyEnough(const MoneyInfo& price) {
    HeroInfo key;
    if (!moneyKey(price.kind, key)) return false;
    const int64_t have = getHeroInfo(key);
    if (have - price.amount >= 0) return true;
    const int64_t missing = int64_t(price.amount) - have;
    showGameInfo(price.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper,
                 static_cast<int32_t>(std::min<int64_t>(missing, std::numeric_limits<int32_t>::max())));
    return false;
}

void GameManager::spendMoney(const MoneyInfo& price) {
    HeroInfo key;
    if (!moneyKey(price.kind, key)) return;
    setHeroInfo(key, wrapAdd(getHeroInfo(key), -price.amount));
    if (price.amount != 0) {
        SoundManager::instance().playSound(SoundManager::kGetGold);
        saveRequested_ = true;
    }
}

CompactFrameID GameManager::getMoneyIcon(int32_t kind) const {
    CompactFrameID icon;
    icon.source = 1;
    icon.animationId = -1;
    if (kind != 0 && kind != 1) return icon;
    const std::vector<int>* pair = GameDataManager::instance().getPairData(kConfigTable, 0, kind == 0 ? 9 : 10);
    if (!pair || pair->size() < 2) return icon;
    return CompactFrameID(1, (*pair)[0], static_cast<unsigned>((*pair)[1]));
}

int32_t GameManager::getLevelCurveValue(int32_t level) const {
    const GameDataManager& data = GameDataManager::instance();
    const int role = getHeroInfo(kRole);
    auto c = [&](int column) { return static_cast<double>(data.getIntData(kRoleTable, role, column)); };
    const double l = level;
    // The linear term is an int32 product, as the curve was first written.
    const int32_t linear =
        static_cast<int32_t>(static_cast<uint32_t>(data.getIntData(kRoleTable, role, 25)) * static_cast<uint32_t>(level));
    const double value = c(26) + linear + c(24) * l * l + c(22) * l * l * l * l + c(23) * l * l * l;
    if (!(value > double(std::numeric_limits<int32_t>::min()) - 1.0)) return std::numeric_limits<int32_t>::min();
    if (!(value < double(std::numeric_limits<int32_t>::max()) + 1.0)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// ---- games ----

void GameManager::resetGameData() {
    boxLayer_ = nullptr;
    GameObjectManager::instance().removeAllObjects();
    heroInfo_.clear();
    heroEquip_.clear();
    heroObject_ = nullptr;
    GoodsManager::instance().clearAllGoods(true);
    GameDataManager::instance().resetAllSystemVariates();
    MissionManager::instance().resetAllMissions();
}

void GameManager::startNewGame(int32_t slot, int32_t role) {
    resetGameData();
    positionGiven_ = false;
    const GameDataManager& data = GameDataManager::instance();
    const int32_t startHpMp = data.getIntData(kRoleTable, role, kRoleStartHpMpColumn);
    const int32_t firstScene = data.getIntData(kRoleTable, role, kRoleFirstSceneColumn);
    setHeroInfo(kSlot, slot);
    setHeroInfo(kRole, role);
    setHeroInfo(kLevel, 1);
    setHeroInfo(kHP, startHpMp);
    setHeroInfo(kMP, startHpMp);
    setHeroInfo(kIngots, 0);
    setHeroInfo(kExperience, 0);
    setHeroInfo(kPaidTotal, 0);
    setHeroInfo(kSkillPoints, 0);
    setHeroInfo(kCopper, 0);
    setHeroInfo(kHubScene, firstScene);
    setHeroInfo(kFightValue, 0);
    nextSceneID_ = firstScene;

    GoodsManager& goods = GoodsManager::instance();
    for (int32_t& state : goods.getReceiveTypes()) state = 0;
    PayManager::instance().clearBuyFlags();

    const int32_t bagCells = data.getIntData(kPackageTable, 0, 1);
    const int32_t itemCells = data.getIntData(kPackageTable, 1, 1);
    const int32_t storageCells = data.getIntData(kPackageTable, 2, 1);
    goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, bagCells);
    setHeroInfo(kBagCells, bagCells);
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, itemCells);
    setHeroInfo(kItemBagCells, itemCells);
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, kSoulPackageCells);
    if (auto storage = goods.getLimitedStorage()) storage->setUnlockCellCount(storageCells);

    StorageManager::instance().loadLSData();
    SkillManager::instance().initHeroSkills(role);
    skillPage_ = 0;
    exitButtonVisible_ = true;
}

void GameManager::loadSavedGame(int32_t slot) {
    resetGameData();
    positionGiven_ = false;
    setHeroInfo(kSlot, slot);
    StorageManager& storage = StorageManager::instance();
    storage.loadAll();
    storage.loadRewardData();
    SkillManager::instance().initHeroSkills(getHeroInfo(kRole));
    GoodsManager& goods = GoodsManager::instance();
    goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, getHeroInfo(kBagCells));
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, getHeroInfo(kItemBagCells));
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, kSoulPackageCells);
    skillPage_ = 0;
    exitButtonVisible_ = true;
}

void GameManager::syncUnlockedCellCounts() {
    GoodsManager& goods = GoodsManager::instance();
    setHeroInfo(kBagCells, goods.getPackageUnlockCellCount(GoodsManager::kEquipmentBag));
    setHeroInfo(kItemBagCells, goods.getPackageUnlockCellCount(GoodsManager::kItemBag));
}

// ---- scene changes and the soul fighter ----

void GameManager::storeHeroStateOnLeave() {
    if (!heroObject_) return;
    setHeroInfo(kHP, heroObject_->getObjPropertyValue(kHeroHPProperty));
    setHeroInfo(kMP, heroObject_->getObjPropertyValue(kHeroMPProperty));
    if (gameMode_ == kLevelMode && !levelEnded_) {
        // The next scene of this level run goes on where this one stops.
        if (soulObject_) soulStoreInfo(soulObject_);
        setHeroInfo(kCarriedProperty15, heroObject_->getObjPropertyValue(kHeroCarriedProperty));
    } else if (gameMode_ == kLevelMode) {
        challengeMode_ = false;
        soulInfo_ = SoulInfo();
        if (soulObject_) soulResetSkills(soulObject_);
        setHeroInfo(kCarriedProperty15, 0);
    } else if (gameMode_ == kHubMode || gameMode_ == kWorldMapMode) {
        skillPage_ = 0;
        soulInfo_ = SoulInfo();
        setHeroInfo(kCarriedProperty15, 0);
    }
}

void GameManager::createSoulObject() {
    freshEntry_ = false;
    if (!heroObject_) return;
    const std::shared_ptr<BaseGood> good = getHeroEquipmentByDetailType(kSoulFighterSlot);
    // Without a soul fighter in battle only the hub has one, hidden.
    if (!good && gameMode_ != kHubMode) return;
    SoulObject* soul = soulCreate();
    // Without a fighter, the hub's hidden placeholder of the first row.
    soulInitData(soul, good ? good->getProperty(kSoulFighterIDProperty) : 0);
    if (good) soulSetFighter(soul, good);
    GameObject* object = soulAsObject(soul);
    object->initAfterCreate();
    if (!good) object->setHidden(true);
    object->mapPos_ = heroObject_->mapPos_;
    if (good && gameMode_ == kLevelMode) soulGetInfo(soul, soulInfo_);
    GameObjectManager::instance().addObject(object);
    soulObject_ = soul;
}

void GameManager::startLevelEndEffect(bool on) {
    levelEnded_ = endEffectActive_ = on;
    if (!on) return;
    gameTimer_ = 0;
    endEffectCounter_ = 500;
    levelEndedForAI_ = true;
}

bool GameManager::getScriptPause() const {
    // The tutorial and the story texts hold it too, once they are kept here.
    return scriptPaused_ || trailerID_ != -1 || !movingObjs_.empty() || !objChangeActions_.empty() ||
           scriptDelay_ >= 1;
}

// ---- the hero's equipment ----

std::shared_ptr<BaseGood> GameManager::getHeroEquipmentByDetailType(HeroEquipInfo slot) const {
    auto found = heroEquip_.find(slot);
    return found == heroEquip_.end() ? nullptr : found->second;
}

void GameManager::setHeroEquipment(HeroEquipInfo slot, std::shared_ptr<BaseGood> good) {
    if (good) heroEquip_[slot] = std::move(good);
    else heroEquip_.erase(slot);
}

void GameManager::setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image) {
    if (slot < 0 || slot > 4) return;
    setHeroInfo(HeroInfo(kPartImage0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 16) |
                                                                   static_cast<uint32_t>(image)));
}

void GameManager::setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour) {
    if (slot < 0 || slot > 4) return;
    setHeroInfo(HeroInfo(kPartColor0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 24) |
                                                                   (static_cast<uint32_t>(colour) & 0xFFFFFFu)));
}

void GameManager::setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength) {
    if (slot < 0 || slot > 4) return;
    setHeroInfo(HeroInfo(kPartEffect0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 16) |
                                                                    static_cast<uint32_t>(strength)));
}

void GameManager::clearEquipLookInfo() {
    for (int32_t key = kPartImage0; key <= kPartEffect0 + 4; ++key) setHeroInfo(HeroInfo(key), 0);
}

void GameManager::registerBossID(int32_t actorID) { bossIDs_.push_back(actorID); }

void GameManager::removeBossID(int32_t actorID) {
    auto found = std::find(bossIDs_.begin(), bossIDs_.end(), actorID);
    if (found != bossIDs_.end()) bossIDs_.erase(found);
}

bool GameManager::isBossID(int32_t actorID) const {
    return std::find(bossIDs_.begin(), bossIDs_.end(), actorID) != bossIDs_.end();
}

void GameManager::setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue) {
    positionGiven_ = true;
    lockRect_ = engine::Rect();
    nextSceneID_ = sceneID;
    nextStartPos_ = position;
    nextEntryValue_ = entryValue;
}

void GameManager::vibrate(int32_t duration) {
    if (vibrationOn_) Vibrator::instance().vibrate(duration);
}

void GameManager::showGameInfo(GameInfo::info code, int32_t amount) {
    if (messageHandler_) {
        messageHandler_(code, amount);
        return;
    }
    showMessageBoxByGameInfo(code, amount);
}

}  // namespace tw
