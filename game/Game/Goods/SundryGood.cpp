/*
 * Runs the miscellaneous goods, whose detail type decides what they can do: currencies start with
 * an amount from the row, talismans can be chosen for strengthening and gems for inlaying. One
 * method lists the operations of a screen and another supplies the function behind each, so both
 * must branch on the same screens and detail types. The chosen material is kept by the goods
 * manager, not by the good. Goods with a recipe can also be composed, where all checks come before
 * the first change.
 */
#include "game/Game/Goods/SundryGood.h"

#include <algorithm>

#include "game/Base/exit/FatalCheck.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

using namespace goodsdata;

std::shared_ptr<BaseGood> SundryGood::create(int32_t type, int32_t id) {
    return makePooled<SundryGood>([&](void* at) { return new (at) SundryGood(type, id); });
}

std::shared_ptr<BaseGood> SundryGood::create(int32_t type, int32_t id, const SavedRow& row) {
    return makePooled<SundryGood>([&](void* at) { return new (at) SundryGood(type, id, row); });
}

SundryGood::SundryGood(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SundryGood::initProperties(type, id);
}

// Builds the good fully from its row before the saved values are loaded over it.
SundryGood::SundryGood(int32_t type, int32_t id, const SavedRow& row) : SundryGood(type, id) {
    SundryGood::loadProperties(type, id, row);
}

SundryGood::~SundryGood() = default;

void SundryGood::initProperties(int32_t type, int32_t id) {
    namespace column = tables::sundry;
    setProperty(kPackage, intCell(type, id, column::kPackage));
    // Has to be set before the count below, because isCurrency reads this property.
    setProperty(kDetailType, intCell(type, id, column::kDetailType));
    setProperty(kStackLimit, intCell(type, id, column::kStackLimit));
    // A currency good stands for a sum of money or experience, so its count is the row's amount:
    // with 500 in that column it starts at 500, while other goods start at 1.
    setProperty(kCount, isCurrency() ? intCell(type, id, column::kAmount) : 1);
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kQuality, intCell(type, id, column::kQuality));
    // Copies eight neighbouring columns to eight consecutive keys, so keys and columns must keep
    // the same order.
    for (int32_t i = 0; i < 8; ++i) setProperty(kSundryValue51 + i, intCell(type, id, column::kFirstValue + i));
    // The six keys from 59 to 64 all receive the value of one and the same column.
    for (int32_t key = 59; key <= 64; ++key) setProperty(key, intCell(type, id, column::kRepeatedValue));
    setProperty(kInlayPrice, intCell(type, id, column::kInlayPrice));
    setProperty(kSundryValue66, intCell(type, id, column::kValue66));
}

bool SundryGood::isCurrency() const {
    const int32_t detail = getProperty(kDetailType);
    return detail == eCopper || detail == eIngots || detail == eExperience;
}

std::shared_ptr<BaseGood> SundryGood::clone() const {
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    static_cast<SundryGood&>(*copy).copyPropertiesFrom(*this);
    return copy;
}

std::shared_ptr<BaseGood> SundryGood::cloneFull() const { return clone(); }

// Both the animation and the action come from the row's pair, so each good can point to a
// different animation.
CompactFrameID SundryGood::getIcon() const {
    const int32_t id = getProperty(kId);
    return CompactFrameID(0, pairFirst(getType(), id, tables::sundry::kIcon),
                          static_cast<unsigned>(pairSecond(getType(), id, tables::sundry::kIcon)));
}

std::string SundryGood::getName() const { return textCell(getType(), getProperty(kId), tables::sundry::kName); }

std::string SundryGood::getDescription() const {
    return textCell(getType(), getProperty(kId), tables::sundry::kDescription);
}

std::vector<BaseGood::GoodOperationType> SundryGood::getOperationTypes(GoodOperationGUIType screen) {
    GoodsManager& goods = GoodsManager::instance();
    const int32_t detail = getProperty(kDetailType);
    switch (screen) {
        case eBagGUI:
            // Composing is offered only with a recipe, because getComposeInfo insists on one.
            if (hasRecipe()) return {eSell, eCompose};
            return {eSell};
        case eStrengthenGUI:
            if (detail != eTalisman) return {};
            // Compares the object itself, not its kind: a second stack of the same talisman still
            // offers to be chosen while the first offers to be cancelled.
            return {goods.getStrengthenUseGood().get() == this ? eCancelMaterial : eChooseMaterial};
        case eInlayGUI:
            if (detail != eInlayGem) return {};
            return {goods.getMountUseGood().get() == this ? eCancelMaterial : eChooseMaterial};
        case eRefineGUI:
            return {};
        default:
            return BaseGood::getOperationTypes(screen);
    }
}

BaseGood::OperationFunction SundryGood::getOperationFunction(GoodOperationGUIType screen,
                                                             GoodOperationType operation) {
    // The functions that act on this good capture it as a bare pointer, so they may be called only
    // while the good is alive.
    SundryGood* self = this;
    switch (screen) {
        case eBagGUI:
            if (operation == eSell) return [self] { return self->doSoldOperation(); };
            // The bag opens the compose screen, which composes.
            if (operation == eCompose) return [] { return 0; };
            return {};
        case eStrengthenGUI:
            if (getProperty(kDetailType) != eTalisman) return {};
            if (operation == eChooseMaterial)
                return [self] {
                    // The shared pointer is taken when the function runs, not when it is built, so
                    // an unused function keeps no hold on the good.
                    GoodsManager::instance().setStrengthenUseGood(self->shared_from_this());
                    return 0;
                };
            if (operation == eCancelMaterial)
                return [] {
                    // Cancelling needs no pointer to the good, since it empties the manager's
                    // single choice whatever that is.
                    GoodsManager::instance().setStrengthenUseGood(nullptr);
                    return 0;
                };
            return {};
        case eInlayGUI:
            if (getProperty(kDetailType) != eInlayGem) return {};
            if (operation == eChooseMaterial)
                return [self] {
                    // The inlay choice is separate from the strengthening one, so setting it
                    // leaves the other alone.
                    GoodsManager::instance().setMountUseGood(self->shared_from_this());
                    return 0;
                };
            if (operation == eCancelMaterial)
                return [] {
                    GoodsManager::instance().setMountUseGood(nullptr);
                    return 0;
                };
            return {};
        case eRefineGUI:
            return {};
        default:
            return BaseGood::getOperationFunction(screen, operation);
    }
}

// Both halves of the pair have to be zero or more. Row 0 is a valid result, so a pair of 3 and 0
// counts as a recipe while one with -1 in either half does not.
bool SundryGood::hasRecipe() const {
    const int32_t id = getProperty(kId);
    return pairFirst(getType(), id, tables::sundry::kComposeResult) >= 0 &&
           pairSecond(getType(), id, tables::sundry::kComposeResult) >= 0;
}

SundryGood::ComposeInfo SundryGood::getComposeInfo() {
    namespace column = tables::sundry;
    const int32_t id = getProperty(kId);
    const int32_t resultType = pairFirst(getType(), id, column::kComposeResult);
    const int32_t resultId = pairSecond(getType(), id, column::kComposeResult);
    // A recipe is a precondition here, so ask hasRecipe first. compose comes through this check
    // too.
    TW_CHECK(resultType >= 0 && resultId >= 0);
    ComposeInfo info;
    // The material is this good itself, so owned below counts the goods of its own kind.
    info.material = shared_from_this();
    // The result may come back null; compose tests for that before it takes anything.
    info.result = createGoodByType(resultType, resultId);
    info.copper = intCell(getType(), id, column::kComposeCopper);
    info.ingots = intCell(getType(), id, column::kComposeIngots);
    info.need = intCell(getType(), id, column::kComposeCount);
    info.owned = GoodsManager::instance().getGoodCountInfo(info.material).count;
    return info;
}

// Failures return the number of the message, unlike the soul goods, which return 1 when money or
// material is short. Copper is checked first, then ingots, then material, and the first shortage
// ends the call, so the player sees one message at a time.
int32_t SundryGood::compose() {
    GoodsGame& game = GoodsGame::get();
    GoodsManager& goods = GoodsManager::instance();
    const ComposeInfo info = getComposeInfo();
    const auto missing = [&game](GoodsGame::HeroValue key, int32_t price) {
        // Subtracts in 64 bits and caps the result, so the figure shown fits its type: a price of
        // 100 with 40 held gives 60.
        return static_cast<int32_t>(std::min<int64_t>(int64_t(price) - game.heroValue(key), INT32_MAX));
    };
    // A price of zero or less counts as free, and the payment below skips it by the same rule.
    if (info.copper >= 1 && info.copper > game.heroValue(GoodsGame::kCopper)) {
        game.showMessage(GameInfo::kNotEnoughCopper, missing(GoodsGame::kCopper, info.copper));
        return GameInfo::kNotEnoughCopper;
    }
    if (info.ingots >= 1 && info.ingots > game.heroValue(GoodsGame::kIngots)) {
        game.showMessage(GameInfo::kNotEnoughIngots, missing(GoodsGame::kIngots, info.ingots));
        return GameInfo::kNotEnoughIngots;
    }
    if (info.owned < info.need) {
        game.showMessage(GameInfo::kComposeMaterialShort, 0);
        return GameInfo::kComposeMaterialShort;
    }
    // The result first: nothing is taken for a result that found no place.
    if (!info.result || goods.addGoodToPackage(info.result, true) != 0) return GameInfo::kNothingDone;
    // From here on nothing returns early, so the material, copper and ingots are taken together
    // once the result has its place.
    goods.removeGood(info.material, info.need, 1);
    if (info.copper > 0) game.changeHeroValue(GoodsGame::kCopper, -info.copper);
    if (info.ingots > 0) game.changeHeroValue(GoodsGame::kIngots, -info.ingots);
    SoundManager::instance().playSound(SoundManager::kJewel);
    // Asked for last, when the result and everything paid for it have been booked.
    game.requestSave();
    return 0;
}

}  // namespace tw
