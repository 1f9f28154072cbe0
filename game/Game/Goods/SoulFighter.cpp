/*
 * Builds a soul fighter from its data row, keeps its statistics, level and stage as properties,
 * and moves it into and out of the hero's worn slot. Row values are set first and saved values are
 * laid over them. Levels are gained through raiseOneLevel, followed by computeFightValue so that
 * the stored fight value matches the grown statistics. Being in battle is recorded in three
 * places, the fighting_ flag, the kWorn property and the hero's worn map, so a change to one has
 * to be matched in the others. Evolution moves only the stage, which the cost, material and extra
 * time getters read.
 */
#include "game/Game/Goods/SoulFighter.h"

#include <algorithm>

#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Skill/SoulSkill.h"

namespace tw {

using namespace goodsdata;

namespace {
// Soul fighters belong in the soul package.
constexpr int32_t kSoulPackage = 2;
}  // namespace

std::shared_ptr<BaseGood> SoulFighter::create(int32_t type, int32_t id) {
    return makePooled<SoulFighter>([&](void* at) { return new (at) SoulFighter(type, id); });
}

std::shared_ptr<BaseGood> SoulFighter::create(int32_t type, int32_t id, const SavedRow& row) {
    return makePooled<SoulFighter>([&](void* at) { return new (at) SoulFighter(type, id, row); });
}

// The base step runs first so that the fighter's own values win wherever both set the same
// property. The calls are qualified because a virtual call made while constructing would not reach
// a further derived class anyway.
SoulFighter::SoulFighter(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SoulFighter::initProperties(type, id);
}

// Delegates to the plain constructor first, so that the skills, damage lists and flags, which are
// members and not properties, are built from the row before the saved values are loaded.
SoulFighter::SoulFighter(int32_t type, int32_t id, const SavedRow& row) : SoulFighter(type, id) {
    SoulFighter::loadProperties(type, id, row);
    // A fighter saved in battle comes back fighting.
    fighting_ = getProperty(kWorn) == 1;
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
    // Relies on the nine statistic keys from kHP on being consecutive and in the same order as the
    // row's columns; inserting a key among them would shift the values.
    for (int32_t i = 0; i < 9; ++i) setProperty(kHP + i, intCell(type, id, column::kFirstStatistic + i));
    setProperty(kWorn, 0);
    setProperty(kLevelUpPrice, intCell(type, id, column::kLevelUpPrice));
    setProperty(kMaxSoulLevel, intCell(type, id, column::kMaxLevel));
    setProperty(kMaxStage, intCell(type, id, column::kMaxStage));
    setProperty(kSoulLevel, 0);
    setProperty(kStage, 0);
    setProperty(kExtraSoulTime, intCell(type, id, column::kExtraTime));
    // Has to come after the statistics loop, because it reads the values just set.
    computeFightValue();
    startCharged_ = intCell(type, id, column::kStartCharged) != 0;
    endure_ = intCell(type, id, column::kEndure) != 0;
    // The lists are emptied before they are filled, so a second call rebuilds them instead of
    // appending. The position in each list is the evolution stage.
    damageUp_.clear();
    damageDown_.clear();
    for (int32_t stage = 0; stage < column::kStageColumns; ++stage) {
        damageUp_.push_back(intCell(type, id, column::kFirstDamageUp + stage));
        damageDown_.push_back(intCell(type, id, column::kFirstDamageDown + stage));
    }
    skillIds_.clear();
    for (int32_t k = 0; k < column::kSkillColumns; ++k) skillIds_.push_back(intCell(type, id, column::kFirstSkill + k));
    skills_.clear();
    // A negative entry leaves a null in its place, so that a skill's index stays the same as its
    // column's position.
    for (int32_t row : skillIds_) skills_.push_back(row < 0 ? nullptr : SoulSkill::create(row));
}

// Works on the current properties and stores the result, so whoever changes a statistic has to
// call it again. For attack 120, defence 50, HP 1010 and 100 in each of the other five, the terms
// are 100 + 25 + 15 + 15 + 5 + 5 + 10 + 40.4 = 215.4, stored as 215.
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
    // The cast drops the fraction. Float sums depend on the order of the terms, so reordering them
    // could tip a total near a whole number to the other side.
    const int32_t value = static_cast<int32_t>(sum);
    setProperty(kFightValue, value);
    return value;
}

// The copy gets its lists and skills from the row through create, then takes over the properties.
// The flag fighting_ is not a property, so the copy starts with it false.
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

std::vector<BaseGood::GoodOperationType> SoulFighter::getOperationTypes(GoodOperationGUIType screen) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI) return BaseGood::getOperationTypes(screen);
    return {};
}

// Tests the same screens as getOperationTypes; keep the two in step, or a screen could list an
// operation that has no function.
BaseGood::OperationFunction SoulFighter::getOperationFunction(GoodOperationGUIType screen,
                                                              GoodOperationType operation) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI)
        return BaseGood::getOperationFunction(screen, operation);
    return {};
}

CompactFrameID SoulFighter::getCardIcon() const { return getIcon(); }

CompactFrameID SoulFighter::getFigureAnimation() const {
    const int32_t id = getProperty(kId);
    namespace column = tables::soulfighter;
    return CompactFrameID(0, pairFirst(getType(), id, column::kFigureAnimation),
                          static_cast<unsigned>(pairSecond(getType(), id, column::kFigureAnimation)));
}

int32_t SoulFighter::goToBattle() {
    GoodsGame& game = GoodsGame::get();
    // One fighter fights: the others of the soul package step back.
    if (std::shared_ptr<GoodPackage> souls = GoodsManager::instance().getPackage(GoodsManager::kSoulPackage)) {
        souls->forEachGood([](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
            // The type is tested before the cast because the package hands out plain goods, and
            // the cast itself checks nothing.
            if (good->getType() == eSoulFighter) static_cast<SoulFighter&>(*good).fighting_ = false;
            return true;
        });
    }
    // Set after the loop, which also clears this fighter's own flag when it lies in the package.
    fighting_ = true;
    const std::shared_ptr<BaseGood> self = shared_from_this();
    // The previous holder loses its kWorn mark while the slot still points to it. Without this it
    // would be loaded from a save as fighting too. Calling this on the fighter already in the slot
    // skips the step.
    if (std::shared_ptr<BaseGood> before = game.wornGood(kWornSlot); before && before != self)
        before->setProperty(kWorn, 0);
    game.setWornGood(kWornSlot, self);
    setProperty(kWorn, 1);
    computeFightValue();
    // The hero is refreshed only after the slot, the mark and the fight value are all in place.
    game.refreshHeroAfterEquip();
    game.showSoulObject(true);
    return 0;
}

int32_t SoulFighter::leaveBattle() {
    GoodsGame& game = GoodsGame::get();
    fighting_ = false;
    // Clears the mark on whatever good the slot holds. With an empty slot only the flag is cleared
    // and the hero refreshed.
    if (std::shared_ptr<BaseGood> worn = game.wornGood(kWornSlot)) {
        worn->setProperty(kWorn, 0);
        game.setWornGood(kWornSlot, nullptr);
        game.showSoulObject(false);
    }
    game.refreshHeroAfterEquip();
    return 0;
}

int32_t SoulFighter::levelUp() {
    GoodsGame& game = GoodsGame::get();
    if (getProperty(kSoulLevel) >= getProperty(kMaxSoulLevel)) {
        game.showMessage(GameInfo::kSoulLevelMax, 0);
        return 1;
    }
    const int32_t price = getProperty(kLevelUpPrice);
    // Copper equal to the price is enough: 500 held at a price of 500 passes and leaves 0.
    if (game.heroValue(GoodsGame::kCopper) < price) {
        if (game.packMode() == 1) {
            game.pushScreen(screen::propsPack());
        } else {
            // Hands itself over to the offer and still returns 1, since no level has been gained
            // at this point.
            game.offerSoulLevelUp(shared_from_this());
        }
        return 1;
    }
    game.changeHeroValue(GoodsGame::kCopper, -price);
    raiseOneLevel();
    computeFightValue();
    if (fighting_) game.refreshHeroAfterEquip();
    game.requestSave();
    return 0;
}

MoneyInfo SoulFighter::getEvolutionCost() const {
    const int32_t stage = getProperty(kStage);
    const GameDataManager& data = GameDataManager::instance();
    const int32_t id = getProperty(kId);
    MoneyInfo cost;
    // The row list has one entry for each step, indexed by the stage the fighter is at now, so
    // stage 0 reads the first entry. Outside the list the kind becomes -1, which evolve refuses.
    if (stage < 0 || stage >= data.getRowListSize(getType(), id)) {
        cost.kind = -1;
        return cost;
    }
    cost.kind = data.getRowListItem0(getType(), id, stage);
    cost.amount = data.getRowListItem1(getType(), id, stage);
    // The icon needs a running game; without one the kind and amount are still filled in.
    if (GoodsGame* game = GoodsGame::current()) cost.icon = game->moneyIcon(cost.kind);
    return cost;
}

GoodsCountInfo SoulFighter::getEvolutionMaterial() const {
    namespace column = tables::soulfighter;
    const int32_t id = getProperty(kId);
    const int32_t stage = getProperty(kStage);
    const GameDataManager& data = GameDataManager::instance();
    // Uses the same bounds as the price, so that both describe the same step. Outside them the
    // count needed is 0, though the material is still created.
    const int32_t need = (stage >= 0 && stage < data.getRowListSize(getType(), id))
                             ? data.getRowListItem2(getType(), id, stage)
                             : 0;
    return GoodsCountInfo(createGoodByType(pairFirst(getType(), id, column::kMaterial),
                                           pairSecond(getType(), id, column::kMaterial)),
                          need);
}

int32_t SoulFighter::evolve() {
    GoodsGame& game = GoodsGame::get();
    if (getProperty(kStage) >= getProperty(kMaxStage)) {
        game.showMessage(GameInfo::kSoulStageMax, 0);
        return 1;
    }
    // The price first, then the material: nothing is taken unless both
    // suffice.
    const MoneyInfo cost = getEvolutionCost();
    if (cost.kind != 0 && cost.kind != 1) return 1;
    const GoodsGame::HeroValue money = cost.kind == 1 ? GoodsGame::kIngots : GoodsGame::kCopper;
    // Subtracted in 64 bits so that extreme values cannot overflow. With a cost of 300 and 120
    // held, missing is 180, the figure shown.
    const int64_t missing = int64_t(cost.amount) - game.heroValue(money);
    if (missing > 0) {
        game.showMessage(cost.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper,
                         static_cast<int32_t>(std::min<int64_t>(missing, INT32_MAX)));
        return 1;
    }
    const GoodsCountInfo material = getEvolutionMaterial();
    GoodsManager& goods = GoodsManager::instance();
    if (!material.good || goods.getGoodCountInfo(material.good).count < material.count) {
        game.showMessage(GameInfo::kSoulMaterialShort, 0);
        return 1;
    }
    // The material goes before the money, so a failed removal ends here with nothing spent. A step
    // that needs no material skips the removal.
    if (material.count > 0 && goods.removeGood(material.good, material.count, 1) != 0) return 1;
    game.spendMoney(cost);
    changeProperty(kStage, 1);
    game.requestSave();
    return 0;
}

// The unsigned index makes one test enough: a negative number passed in turns into a huge one and
// gives null.
std::shared_ptr<SoulSkill> SoulFighter::getSkill(unsigned index) const {
    return index < skills_.size() ? skills_[index] : nullptr;
}

int32_t SoulFighter::getExtendSoulTime() const { return getProperty(kStage) >= 3 ? getProperty(kExtraSoulTime) : 0; }

namespace {
// The statistic that growth slot k raises.
constexpr int32_t kGrowthProperty[tables::soulfighter::kGrowthSlots] = {
    BaseGood::kHP,     BaseGood::kVitality, BaseGood::kAttack, BaseGood::kPower,
    BaseGood::kDefence, BaseGood::kHit,     BaseGood::kDodge,  BaseGood::kCritical,
};
}  // namespace

// Leaves the level cap, the fight value and the hero refresh to the caller. Eight levels in a row
// raise each growth statistic once.
void SoulFighter::raiseOneLevel() {
    namespace column = tables::soulfighter;
    const int32_t level = getProperty(kSoulLevel);
    // The second modulo keeps the slot within the table even for a negative level. Level 10 gives
    // slot 2, attack; level -1 gives -1 + 8 = 7, critical.
    const int32_t slot = ((level % column::kGrowthSlots) + column::kGrowthSlots) % column::kGrowthSlots;
    changeProperty(kGrowthProperty[slot], intCell(getType(), getProperty(kId), column::kFirstGrowth + slot));
    setProperty(kSoulLevel, level + 1);
}

int32_t SoulFighter::addLevels(int32_t levels) {
    const int32_t room = getProperty(kMaxSoulLevel) - getProperty(kSoulLevel);
    // Takes the smallest of the three limits and never less than zero. Asking for 15 with room for
    // 4 gives 4, with room for 20 gives 10, and a negative request gives 0. No copper is charged
    // here.
    const int32_t count = std::max(0, std::min({levels, kMostLevelsAtOnce, room}));
    for (int32_t i = 0; i < count; ++i) raiseOneLevel();
    computeFightValue();
    GoodsGame& game = GoodsGame::get();
    if (fighting_) game.refreshHeroAfterEquip();
    game.requestSave();
    return 0;
}


}  // namespace tw

