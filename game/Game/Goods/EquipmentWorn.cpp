// Equipment against the game manager: creation presets, wearing and taking
// off, the operation menu; and the base goods' storage and selling
// operations. Growth (strengthening, dismantling, inlaying, refining) is in
// EquipmentGrowth.cpp.

#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/GoodsScreens.h"

namespace tw {

namespace {

// The detail type doubles as the index of the hero's worn slot, so two pieces with the same detail
// type compete for one slot.
int32_t slotOf(const BaseGood& good) { return good.getProperty(BaseGood::kDetailType); }

}  // namespace

Equipment::Presets Equipment::currentPresets() {
    Presets presets;
    // Goods made without a game (tools, data checks) have no story.
    const GoodsGame* game = GoodsGame::current();
    // The defaults of Presets go back untouched; current() is asked instead of get() because get()
    // has a fatal check when no game is installed.
    if (!game) return presets;
    presets.strengthenLevel = game->preset(GoodsGame::kStrengthenLevel);
    presets.gradeCode = game->preset(GoodsGame::kGradeCode);
    presets.gemSlots = game->preset(GoodsGame::kGemSlots);
    presets.rareCount = game->preset(GoodsGame::kRareCount);
    return presets;
}

// ---- wearing ----

bool Equipment::isEquipped() const {
    // Worn is decided by object identity against the game's slot, not by the kWorn property: an
    // equal piece elsewhere does not count.
    const std::shared_ptr<BaseGood> worn = GoodsGame::get().wornGood(slotOf(*this));
    return worn && worn.get() == this;
}

// An empty slot and this very piece both answer false, so a piece that is equipped itself never
// reports another one.
bool Equipment::isOtherEquipped() const {
    const std::shared_ptr<BaseGood> worn = GoodsGame::get().wornGood(slotOf(*this));
    return worn && worn.get() != this;
}

// Toggles the piece: kWorn equal to 1 takes it off, anything else puts it on. Role and level are
// tested before anything changes, so a refusal leaves the slot, the flags and the figure as they
// were; both tests apply to taking off too. The answer is 0 or the code of the message shown.
int32_t Equipment::doEquipOperation() {
    GoodsGame& game = GoodsGame::get();
    if (getProperty(kHeroRole) != game.heroValue(GoodsGame::kRole)) {
        game.showMessage(GameInfo::kWrongHero, 0);
        return GameInfo::kWrongHero;
    }
    if (game.heroValue(GoodsGame::kLevel) < getProperty(kWearLevel)) {
        game.showMessage(GameInfo::kLevelTooLow, 0);
        return GameInfo::kLevelTooLow;
    }
    const int32_t slot = slotOf(*this);
    const std::shared_ptr<BaseGood> worn = game.wornGood(slot);
    // The displaced piece loses its flag and image here, and its slot entry is overwritten further
    // down. Its image has to go first: both pieces may share a kPartSlot, and a later reset would
    // wipe the new image.
    if (worn && worn.get() != this) {
        worn->setProperty(kWorn, 0);
        game.setHeroPartImage(worn->getProperty(kPartSlot), 0);
    }
    // The slot and kWorn must change together: isEquipped() reads the slot, while this test and
    // the storage menu read the flag.
    if (getProperty(kWorn) == 1) {
        game.setWornGood(slot, nullptr);
        setProperty(kWorn, 0);
        game.setHeroPartImage(getProperty(kPartSlot), 0);
    } else {
        game.setWornGood(slot, shared_from_this());
        setProperty(kWorn, 1);
        game.setHeroPartImage(getProperty(kPartSlot), getProperty(kPartImage));
    }
    game.refreshHeroAfterEquip();
    return 0;
}

// The text is that of the worn piece, not of this one; it is empty when the slot is empty or holds
// this piece.
std::string Equipment::getEquippedCompareWiki() {
    const std::shared_ptr<BaseGood> worn = GoodsGame::get().wornGood(slotOf(*this));
    if (!worn || worn.get() == this) return std::string();
    return worn->getWiki(1);
}

// ---- the operation menu ----

std::vector<BaseGood::GoodOperationType> Equipment::getOperationTypes(GoodOperationGUIType screen) {
    const GoodsManager& goods = GoodsManager::instance();
    switch (screen) {
        case eBagGUI:
            // The order matters: a worn piece offers only eTakeOff, even inside a level, and
            // inside a level any other piece can be worn but not sold or resolved.
            if (isEquipped()) return {eTakeOff};
            if (GoodsGame::get().isInLevel()) return {eWear};
            if (isOtherEquipped()) return {eCompare, eWear, eSell, eResolve};
            return {eWear, eSell, eResolve};
        case eStrengthenGUI:
            if (goods.getStrengthenEquip().get() == this) return {eCancelStrengthen};
            if (getProperty(kStrengthenLevel) >= getProperty(kMaxStrengthenLevel)) return {eUnavailable};
            return {eChooseStrengthen};
        case eInlayGUI: {
            if (goods.getMountEquip().get() == this) return {eCancelInlay};
            // The last open slot decides: filled means nothing more to inlay.
            const int32_t open = getProperty(kGemSlots);
            // With 3 open slots the property kSet + 3 is read, and a value of 1 or more there
            // makes the piece unavailable.
            if (open >= 1 && open <= 4 && getProperty(kSet + open) >= 1) return {eUnavailable};
            return {eChooseInlay};
        }
        case eRefineGUI:
            if (rareAttributes_.empty()) return {};
            if (goods.getRefineEquip().get() == this) return {eCancelRefine};
            return {eChooseRefine};
        case eLimitedStorageGUI:
            if (getProperty(kInLimitedStorage) == 1) return {eTakeOut};
            // A worn piece gets no eStore, so it has to be taken off before it can go into
            // storage.
            if (getProperty(kWorn) == 1) return {};
            return {eStore};
        case eUnlimitedStorageGUI:
            if (getProperty(kInUnlimitedStorage) == 0) return {};
            return {eTakeOut};
        default:
            return {};
    }
}

// Turns a menu entry into a function to run later. The functions made here capture a bare pointer
// to the piece, so it must still be alive, and owned by a shared pointer, when one is called.
BaseGood::OperationFunction Equipment::getOperationFunction(GoodOperationGUIType screen,
                                                            GoodOperationType operation) {
    Equipment* self = this;
    using Setter = void (GoodsManager::*)(const std::shared_ptr<BaseGood>&);
    auto choose = [self](Setter set) -> OperationFunction {
        // The selection is emptied before the piece is set, so the setter runs twice for each
        // choice.
        return [self, set] {
            GoodsManager& goods = GoodsManager::instance();
            (goods.*set)(nullptr);
            (goods.*set)(self->shared_from_this());
            return 0;
        };
    };
    auto cancel = [](Setter set) -> OperationFunction {
        return [set] {
            (GoodsManager::instance().*set)(nullptr);
            return 0;
        };
    };
    switch (screen) {
        case eBagGUI:
            if (operation == eWear || operation == eTakeOff) return [self] { return self->doEquipOperation(); };
            if (operation == eSell) return [self] { return self->doSoldOperation(); };
            // eCompare and eResolve, which the bag menu offers, end here with an empty function,
            // so a caller has to test the result before calling it.
            return {};
        case eStrengthenGUI:
            if (operation == eChooseStrengthen) return choose(&GoodsManager::setStrengthenEquip);
            if (operation == eCancelStrengthen) return cancel(&GoodsManager::setStrengthenEquip);
            return {};
        case eInlayGUI:
            if (operation == eChooseInlay) return choose(&GoodsManager::setMountEquip);
            if (operation == eCancelInlay) return cancel(&GoodsManager::setMountEquip);
            return {};
        case eRefineGUI:
            if (operation == eChooseRefine) return choose(&GoodsManager::setRefineEquip);
            if (operation == eCancelRefine) return cancel(&GoodsManager::setRefineEquip);
            return {};
        case eLimitedStorageGUI:
        case eUnlimitedStorageGUI:
            return BaseGood::getOperationFunction(screen, operation);
        default:
            return {};
    }
}

// ---- the base goods' storage and selling ----

namespace {

// The message of a full package when taking a good out: 7 for equipment,
// 8 for the rest.
int32_t fullPackageCode(const BaseGood& good) {
    return good.getType() == BaseGood::eEquipment ? GameInfo::kBagFull : GameInfo::kBagFullTakingOut;
}

// Back into the good's package from a storage: refused with 7 or 8 when
// the package has no empty cell; otherwise out of the storage first (the
// package may stack it away), then in with the overflow flag.
int32_t takeOutOf(BaseGood& good, int32_t storageFlag, void (*leave)(const std::shared_ptr<BaseGood>&)) {
    GoodsManager& goods = GoodsManager::instance();
    // Keeps the good alive after the storage has let go of it, until the package has taken it.
    const std::shared_ptr<BaseGood> self = good.shared_from_this();
    // An empty cell is demanded even when the good could merge wholly into stacks already held.
    if (goods.getPackageEmptyCellCountByGood(self) < 1) {
        const int32_t code = fullPackageCode(good);
        GoodsGame::get().showMessage(code, 0);
        return code;
    }
    leave(self);
    good.setProperty(storageFlag, 0);
    goods.addGoodToPackage(self, true);
    return 0;
}

}  // namespace

int32_t BaseGood::store() {
    GoodsManager& goods = GoodsManager::instance();
    GoodsGame& game = GoodsGame::get();
    const std::shared_ptr<BaseGood> self = shared_from_this();
    // The storage is only asked to take the good when it has an empty cell; either failure returns
    // before the flag or the package is touched.
    if (goods.getLimitedStorageEmptyCellCount() < 1 || goods.addGoodToLimitedStorage(self) != 0) {
        game.showMessage(GameInfo::kStorageFull, 0);
        return GameInfo::kStorageFull;
    }
    setProperty(kInLimitedStorage, 1);
    // The good leaves the package only after the storage has accepted it, so a refused good stays
    // where it was.
    goods.removeGood(self);
    game.requestSave();
    return 0;
}

int32_t BaseGood::takeOut() {
    return takeOutOf(*this, kInLimitedStorage,
                     [](const std::shared_ptr<BaseGood>& g) { GoodsManager::instance().removeGoodFromLimitedStorage(g); });
}

int32_t BaseGood::takeOutOfUnlimited() {
    return takeOutOf(*this, kInUnlimitedStorage,
                     [](const std::shared_ptr<BaseGood>& g) { GoodsManager::instance().removeGoodFromNoLimitedStorage(g); });
}

// Goods below kConfirmSaleQuality are sold at once, and a missing quality counts as 0. For the
// others 0 only means that the question was put: the sale happens later, if the player agrees, and
// its result is dropped.
int32_t BaseGood::doSoldOperation() {
    if (getPropertyOr(kQuality, 0) < kConfirmSaleQuality) return sellNow();
    // The box keeps the good alive until the player answers.
    const std::shared_ptr<BaseGood> self = shared_from_this();
    GoodsGame::get().confirmWithGood(kConfirmSaleText, getIcon(), getProperty(kCount), [self] { self->sellNow(); });
    return 0;
}

int32_t BaseGood::sellNow() {
    GoodsManager& goods = GoodsManager::instance();
    GoodsGame& game = GoodsGame::get();
    const std::shared_ptr<BaseGood> self = shared_from_this();
    // Multiplied in 64 bits and capped when paid: a price of 50000 for 50000 units is 2500000000,
    // which pays 2147483647. It is computed before the removal, so it does not depend on what that
    // does to the count.
    const int64_t price = int64_t(getPropertyOr(kPrice, 0)) * getProperty(kCount);
    // The money comes after a successful removal; a good that could not be removed pays nothing.
    if (goods.removeGood(self) != 0) return GameInfo::kNothingDone;
    if (price > 0) game.changeHeroValue(GoodsGame::kCopper, static_cast<int32_t>(std::min<int64_t>(price, INT32_MAX)));
    game.requestSave();
    GoodsScreens::refreshGoods();
    return 0;
}

}  // namespace tw
