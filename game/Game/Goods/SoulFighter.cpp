#include "game/Game/Goods/SoulFighter.h"

#include <algorithm>

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

using namespace goodsdata;

namespace {
// Soul fighters belong in the soul package.
constexpr int32_t kSoulPackage = 2;
}  // namespace

std::shared_ptr<BaseGood> SoulFighter::create(int32_t type, int32_t id) {
    return std::shared_ptr<BaseGood>(new SoulFighter(type, id));
}

std::shared_ptr<BaseGood> SoulFighter::create(int32_t type, int32_t id, const SavedRow& row) {
    return std::shared_ptr<BaseGood>(new SoulFighter(type, id, row));
}

SoulFighter::SoulFighter(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SoulFighter::initProperties(type, id);
}

SoulFighter::SoulFighter(int32_t type, int32_t id, const SavedRow& row) : SoulFighter(type, id) {
    SoulFighter::loadProperties(type, id, row);
}

SoulFighter::~SoulFighter() = default;

void SoulFighter::initProperties(int32_t type, int32_t id) {
    namespace column = tables::soulfighter;
    setProperty(kPackage, kSoulPackage);
    setProperty(kDetailType, kWornSlot);
    setProperty(kStackLimit, intCell(type, id, column::kStackLimit));
    setProperty(kCount, 1);
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kQuality, intCell(type, id, column::kQuality));
    setProperty(kRowValue9, intCell(type, id, column::kRowValue9));
    for (int32_t i = 0; i < 9; ++i) setProperty(kHP + i, intCell(type, id, column::kFirstStatistic + i));
    setProperty(kWorn, 0);
    setProperty(kLevelUpPrice, intCell(type, id, column::kLevelUpPrice));
    setProperty(kMaxSoulLevel, intCell(type, id, column::kMaxLevel));
    setProperty(kMaxStage, intCell(type, id, column::kMaxStage));
    setProperty(kSoulLevel, 0);
    setProperty(kStage, 0);
    setProperty(kExtraSoulTime, intCell(type, id, column::kExtraTime));
    computeFightValue();
}

int32_t SoulFighter::computeFightValue() {
    auto p = [this](int32_t key) { return static_cast<float>(getProperty(key)); };
    // The hero's weights, summed in single precision in this order.
    float sum = p(kAttack) / 1.2f + p(kDefence) * 0.5f;
    sum += p(kPower) * 0.15f;
    sum += p(kVitality) * 0.15f;
    sum += p(kHit) * 0.05f;
    sum += p(kDodge) * 0.05f;
    sum += p(kCritical) * 0.1f;
    sum += p(kHP) / 25.0f;
    const int32_t value = static_cast<int32_t>(sum);
    setProperty(kFightValue, value);
    return value;
}

std::shared_ptr<BaseGood> SoulFighter::clone() const {
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    static_cast<SoulFighter&>(*copy).copyPropertiesFrom(*this);
    return copy;
}

std::shared_ptr<BaseGood> SoulFighter::cloneFull() const { return clone(); }

CompactFrameID SoulFighter::getIcon() const {
    const int32_t action = pairSecond(getType(), getProperty(kId), tables::soulfighter::kCardIcon);
    return CompactFrameID(1, kCardIconAnimation, static_cast<unsigned>(action));
}

std::string SoulFighter::getName() const { return textCell(getType(), getProperty(kId), tables::soulfighter::kName); }

std::string SoulFighter::getDescription() const {
    return textCell(getType(), getProperty(kId), tables::soulfighter::kDescription);
}

BaseGood::OperationFunction SoulFighter::getOperationFunction(GoodOperationGUIType screen,
                                                              GoodOperationType operation) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI || screen > eUnlimitedStorageGUI)
        return BaseGood::getOperationFunction(screen, operation);
    TW_MISSING("tw::SoulFighter::getOperationFunction (bag and soul screens)");
}

int32_t SoulFighter::goToBattle() {
    // One fighter fights: the others of the soul package step back.
    if (std::shared_ptr<GoodPackage> souls = GoodsManager::instance().getPackage(GoodsManager::kSoulPackage)) {
        souls->forEachGood([](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
            if (good->getType() == eSoulFighter) good->setProperty(kWorn, 0);
            return true;
        });
    }
    setProperty(kWorn, 1);
    GoodsGame& game = GoodsGame::get();
    game.setWornGood(kWornSlot, shared_from_this());
    game.refreshHeroAfterEquip();
    return 0;
}

namespace {
// The statistic that growth slot k raises.
constexpr int32_t kGrowthProperty[tables::soulfighter::kGrowthSlots] = {
    BaseGood::kHP,     BaseGood::kVitality, BaseGood::kAttack, BaseGood::kPower,
    BaseGood::kDefence, BaseGood::kHit,     BaseGood::kDodge,  BaseGood::kCritical,
};
}  // namespace

void SoulFighter::raiseOneLevel() {
    namespace column = tables::soulfighter;
    const int32_t level = getProperty(kSoulLevel);
    const int32_t slot = ((level % column::kGrowthSlots) + column::kGrowthSlots) % column::kGrowthSlots;
    changeProperty(kGrowthProperty[slot], intCell(getType(), getProperty(kId), column::kFirstGrowth + slot));
    setProperty(kSoulLevel, level + 1);
}

int32_t SoulFighter::addLevels(int32_t levels) {
    const int32_t room = getProperty(kMaxSoulLevel) - getProperty(kSoulLevel);
    const int32_t count = std::max(0, std::min({levels, kMostLevelsAtOnce, room}));
    for (int32_t i = 0; i < count; ++i) raiseOneLevel();
    computeFightValue();
    GoodsGame& game = GoodsGame::get();
    if (getProperty(kWorn) == 1) game.refreshHeroAfterEquip();
    game.requestSave();
    return 0;
}

std::string SoulFighter::getWiki(int32_t) { TW_MISSING("tw::SoulFighter::getWiki"); }

}  // namespace tw

