// The goods manager: packages and storages, buying rows, selling and
// dismantling in bulk, saving and loading, the growth screens' selections
// and the soul card list.

#include "game/Game/Goods/GoodsManager.h"

#include <algorithm>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsScreens.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace {


// Played on top of the normal take-item sound, not in place of it, when compose material is added.
constexpr SoundHandle kComposeMaterialSound = 5010;

// Equipment that selling and resolving all take: low quality, not worn.
bool isBulkEquipment(const std::shared_ptr<BaseGood>& good) {
    // Quality 0 and 1 pass, 2 and up do not. A piece that has no worn property reads as 0 and
    // counts as not worn.
    return good->getType() == BaseGood::eEquipment && good->getProperty(BaseGood::kQuality) < 2 &&
           good->getPropertyOr(BaseGood::kWorn, 0) < 1;
}

// The goods of every cell (locked ones included) in row-major order.
std::vector<std::pair<engine::Vec2, std::shared_ptr<BaseGood>>> allCells(const GoodPackage& package) {
    // The result is a snapshot that shares ownership of the goods, so a caller may remove goods
    // from the package while it walks the list. Selling and resolving in bulk depend on this.
    std::vector<std::pair<engine::Vec2, std::shared_ptr<BaseGood>>> out;
    for (int32_t r = 0; r < package.getRowCount(); ++r) {
        for (int32_t c = 0; c < package.getColumnCount(); ++c) {
            // Cell positions carry the row in x and the column in y throughout this class.
            engine::Vec2 position(static_cast<float>(r), static_cast<float>(c));
            if (std::shared_ptr<BaseGood> good = package.getGood(position)) out.emplace_back(position, good);
        }
    }
    return out;
}

// Registers a loaded good as the worn one for its detail type. Types other than equipment and soul
// fighters, and goods whose worn property is not 1, leave the game state alone.
void setWornAgain(const std::shared_ptr<BaseGood>& good) {
    const int32_t type = good->getType();
    if (type != BaseGood::eEquipment && type != BaseGood::eSoulFighter) return;
    if (good->getPropertyOr(BaseGood::kWorn, 0) != 1) return;
    GoodsGame::get().setWornGood(good->getProperty(BaseGood::kDetailType), good);
}

}  // namespace

// Each package slot starts out null until createPackage fills it, which is why the accessors test
// for null as well as for range.
GoodsManager::GoodsManager() : packages_(kPackageCount) {}
GoodsManager::~GoodsManager() = default;

// ---- packages and storages ----

GoodPackage* GoodsManager::packageOrNull(int32_t type) {
    // Null has two meanings here: a type out of range, which is logged, and a package not yet
    // created, which is silent. Callers treat both alike.
    if (type < 0 || type >= static_cast<int32_t>(packages_.size())) {
        engine::log("invaild package type!");
        return nullptr;
    }
    return packages_[type].get();
}

void GoodsManager::createPackage(int32_t type, int32_t rows, int32_t columns) {
    if (type < 0 || type >= kPackageCount) {
        engine::log("invaild package type!");
        return;
    }
    // Calling this again for the same type puts a new package in the slot; the goods of the former
    // one are not carried over.
    packages_[type] = GoodPackage::create(rows, columns);
}

void GoodsManager::createLimitedStorage(int32_t rows, int32_t columns) {
    // Unlike createPackage, a second call changes nothing, so the storage keeps its goods and its
    // first size.
    if (!limitedStorage_) limitedStorage_ = GoodPackage::create(rows, columns);
}

std::shared_ptr<GoodPackage> GoodsManager::getPackage(int32_t type) {
    // Same range rule as packageOrNull but without the log line, and the caller gets shared
    // ownership of the package.
    if (type < 0 || type >= static_cast<int32_t>(packages_.size())) return nullptr;
    return packages_[type];
}

int32_t GoodsManager::getPackageRowCount(int32_t type) {
    GoodPackage* package = packageOrNull(type);
    return package ? package->getRowCount() : 0;
}

int32_t GoodsManager::getPackageColumnCount(int32_t type) {
    GoodPackage* package = packageOrNull(type);
    return package ? package->getColumnCount() : 0;
}

int32_t GoodsManager::getPackageUnlockCellCount(int32_t type) {
    GoodPackage* package = packageOrNull(type);
    return package ? package->getUnlockCellCount() : 0;
}

int32_t GoodsManager::getPackageEmptyCellCount(int32_t type) {
    GoodPackage* package = packageOrNull(type);
    return package ? package->getEmptyCellCount() : 0;
}

void GoodsManager::setPackageUnlockCellCount(int32_t type, int32_t count) {
    if (GoodPackage* package = packageOrNull(type)) package->setUnlockCellCount(count);
}

int32_t GoodsManager::getPackageEmptyCellCountByGood(const std::shared_ptr<BaseGood>& good) {
    const int32_t goodPackageType = good->getProperty(BaseGood::kPackage);
    // Only the upper bound is fatal. A negative package type passes this check and ends in
    // packageOrNull, giving 0 empty cells.
    TW_CHECK(goodPackageType < static_cast<int>(packages_.size()));
    GoodPackage* package = packageOrNull(goodPackageType);
    return package ? package->getEmptyCellCount() : 0;
}

// Tests against the whole grid, not just the open cells, so a locked cell is still a valid
// position.
bool GoodsManager::isValidPackagePosition(int32_t type, const engine::Vec2& position) {
    if (type < 0 || type >= static_cast<int32_t>(packages_.size())) {
        engine::log("invaild package type!");
        return false;
    }
    const GoodPackage* package = packages_[type].get();
    if (!package) {
        engine::log("package is nullptr!");
        return false;
    }
    // Fractions are cut toward zero, so x = 2.7 is tested as row 2.
    const int32_t row = static_cast<int32_t>(position.x);
    const int32_t column = static_cast<int32_t>(position.y);
    return row >= 0 && row < package->getRowCount() && column >= 0 && column < package->getColumnCount();
}

std::shared_ptr<BaseGood> GoodsManager::getGoodAt(int32_t type, const engine::Vec2& position) {
    // The position test also rules out a bad type and a package not yet created, so the slot can
    // be used directly afterwards.
    if (!isValidPackagePosition(type, position)) return nullptr;
    return packages_[type]->getGood(position);
}

// These three kinds of sundry good turn into hero values when picked up and take no cell in a
// package.
bool GoodsManager::isCurrencyGood(const std::shared_ptr<BaseGood>& good) {
    if (!good || good->getType() != BaseGood::eSundry) return false;
    const int32_t detail = good->getProperty(BaseGood::kDetailType);
    return detail == SundryGood::eCopper || detail == SundryGood::eIngots || detail == SundryGood::eExperience;
}

// Answers 0 when the good was taken, 1 for null and kBagFull when there is no room and overflow is
// false. With overflow set, a good that does not fit goes to the unlimited storage and the answer
// is still 0.
int32_t GoodsManager::addGoodToPackage(const std::shared_ptr<BaseGood>& good, bool overflow) {
    if (!good) return 1;
    GoodsGame& game = GoodsGame::get();
    SoundManager::instance().playSound(SoundManager::kTakeItem);

    if (good->getType() == BaseGood::eSundry) {
        const int32_t detail = good->getProperty(BaseGood::kDetailType);
        const int32_t count = good->getProperty(BaseGood::kCount);
        if (detail == SundryGood::eComposeMaterial) SoundManager::instance().playSound(kComposeMaterialSound);
        // Currency is settled before any package is looked up, so a full bag cannot refuse it. The
        // whole count goes to the hero and the good itself is not kept.
        if (isCurrencyGood(good)) {
            if (detail == SundryGood::eCopper) {
                game.changeHeroValue(GoodsGame::kCopper, count);
            } else if (detail == SundryGood::eIngots) {
                game.changeHeroValue(GoodsGame::kIngots, count);
            } else {
                game.changeHeroValue(GoodsGame::kExperience, count);
                game.heroGainsExperience(count);
            }
            game.requestSave();
            return 0;
        }
    }

    const int32_t goodPackageType = good->getProperty(BaseGood::kPackage);
    // The upper bound has to be checked before the next line uses the type as an index.
    TW_CHECK(goodPackageType<static_cast<int>(packages_.size()));
    TW_CHECK(goodPackageType >= 0 && packages_[goodPackageType] != nullptr);
    GoodPackage& package = *packages_[goodPackageType];

    // Enough empty cells always suffice. Failing that, a good that stacks to 2 or more may still
    // go in if canAddGood agrees: 5 units needing one cell can be accepted with no empty cell
    // left, while a good with limit 1 cannot.
    const bool fits = good->getNeedCellCount() <= package.getEmptyCellCount() ||
                      (good->getEffectiveStackLimit() >= 2 && package.canAddGood(good));
    if (fits) {
        storeInPackage(package, good);
    } else if (overflow) {
        addGoodToNoLimitedStorage(good);
    } else {
        return GameInfo::kBagFull;
    }
    // Reached after storing in the package or in the unlimited storage; the refused case has
    // already returned, so it asks for no save.
    game.requestSave();

    // The auto-equip switch wears what was stored, never what was refused.
    if (game.isAutoUseGoods()) {
        if (good->getType() == BaseGood::eEquipment) {
            std::static_pointer_cast<Equipment>(good)->doEquipOperation();
        } else if (good->getType() == BaseGood::eSoulFighter) {
            std::static_pointer_cast<SoulFighter>(good)->goToBattle();
        }
    }
    return 0;
}

void GoodsManager::storeInPackage(GoodPackage& package, const std::shared_ptr<BaseGood>& good) {
    // addGood answers the number of units it could not place; 0 or less means that everything went
    // in.
    const int32_t left = package.addGood(good);
    if (left <= 0) return;
    // The room test passed, so this only happens with cells that changed
    // under us; the units still go somewhere.
    engine::log("package had no cell for %d units; they go to the unlimited storage", left);
    // The remainder gets its own copy, because writing the leftover count into the original would
    // change the count of a good that was just handed to the package.
    std::shared_ptr<BaseGood> rest = good->clone();
    rest->setProperty(BaseGood::kCount, left);
    addGoodToNoLimitedStorage(rest);
}

// Puts the good at a given cell with no room test, sound, save request or currency handling. The
// caller must pass a good that is not null and whose package exists; the answer is 0 whatever
// addGood reports.
int32_t GoodsManager::addGoodToPackage(const std::shared_ptr<BaseGood>& good, int32_t row, int32_t column) {
    const int32_t goodPackageType = good->getProperty(BaseGood::kPackage);
    TW_CHECK(goodPackageType<static_cast<int>(packages_.size()));
    packages_[goodPackageType]->addGood(row, column, good);
    return 0;
}

// Splits the good into entries of at most one stack each. With 250 units, a limit of 99 and three
// cells needed, the entries hold 99, 99 and 52. The first entry is the caller's own object, so its
// count may shrink; the others are clones.
void GoodsManager::addGoodToNoLimitedStorage(const std::shared_ptr<BaseGood>& good) {
    int32_t count = good->getProperty(BaseGood::kCount);
    const int32_t limit = good->getEffectiveStackLimit();
    const int32_t cells = good->getNeedCellCount();
    for (int32_t i = 0; i < cells; ++i) {
        std::shared_ptr<BaseGood> entry = i == 0 ? good : good->clone();
        // Guards the agreement between the cell count and the unit count: each cell must have at
        // least one unit left to hold. If no cells are needed, the loop does not run and nothing
        // is stored.
        TW_CHECK(count>0);
        // Each clone copies a count already cut for the first entry, so the count has to be set
        // anew on every entry.
        entry->setProperty(BaseGood::kCount, std::min(count, limit));
        entry->setProperty(BaseGood::kInUnlimitedStorage, 1);
        noLimitedStorage_.push_back(entry);
        count -= limit;
    }
}

// Removes this very object from its package. Null counts as done and answers 0; a good that its
// package does not hold answers 1.
int32_t GoodsManager::removeGood(const std::shared_ptr<BaseGood>& good) {
    if (!good) return 0;
    const int32_t type = good->getProperty(BaseGood::kPackage);
    TW_CHECK(type < static_cast<int>(packages_.size()) && type >= 0);
    GoodPackage* package = packages_[type].get();
    if (!package || !package->removeThisGood(good)) return 1;
    // The removed good may be chosen on a growth screen; without this the selection would go on
    // pointing at a good the hero no longer has.
    dropStaleSelections();
    return 0;
}

// Takes some units rather than a whole good. The package decides what happens to the stack and its
// answer is passed on unchanged.
int32_t GoodsManager::removeGood(const std::shared_ptr<BaseGood>& good, int32_t count, int32_t flag) {
    TW_CHECK(good);
    const int32_t type = good->getProperty(BaseGood::kPackage);
    TW_CHECK(type < static_cast<int>(packages_.size()) && type >= 0);
    const int32_t result = packages_[type]->removeGood(good, count, flag);
    // Runs whatever the result, since a stack used up completely must not stay selected; a good
    // still in its package keeps its selection.
    dropStaleSelections();
    return result;
}

int32_t GoodsManager::sortPackage(int32_t pt) {
    // Covers the range only. The package must also have been created, because the slot is used
    // without a null test.
    TW_CHECK(pt < static_cast<int>(packages_.size())&&pt>=0);
    SoundManager::instance().playSound(SoundManager::kTakeItem);
    return packages_[pt]->sort();
}

std::vector<GoodsCountInfo> GoodsManager::getGoodsCountInfoFromPackage(int32_t pt) {
    TW_CHECK(pt < static_cast<int>(packages_.size()) && pt >= 0);
    return packages_[pt]->getGoodsCountInfos();
}

std::vector<GoodsCountInfo> GoodsManager::getGoodsCountInfoByDetailTypeFromPackage(int32_t pt, int32_t kind,
                                                                                   int32_t detailType) {
    TW_CHECK(pt < static_cast<int>(packages_.size()) && pt >= 0);
    return packages_[pt]->getGoodsCountInfosByDetailType(kind, detailType);
}

GoodsCountInfo GoodsManager::getGoodCountInfo(const std::shared_ptr<BaseGood>& good) {
    // A null good gives an entry with a null good and count 0, so callers must test the good
    // before using it.
    if (!good) return GoodsCountInfo(nullptr, 0);
    const int32_t pt = good->getProperty(BaseGood::kPackage);
    TW_CHECK(pt < static_cast<int>(packages_.size()) && pt >= 0);
    return packages_[pt]->getGoodCountInfo(good);
}

// Room is judged by empty cells alone. Unlike addGoodToPackage, a good that could top up an
// existing stack is refused when too few cells are empty, and currency gets no special handling.
int32_t GoodsManager::addGoodToLimitedStorage(const std::shared_ptr<BaseGood>& good) {
    if (!limitedStorage_ || good->getNeedCellCount() > limitedStorage_->getEmptyCellCount())
        return GameInfo::kStorageFull;
    limitedStorage_->addGood(good);
    return 0;
}

int32_t GoodsManager::getLimitedStorageEmptyCellCount() {
    return limitedStorage_ ? limitedStorage_->getEmptyCellCount() : 0;
}

int32_t GoodsManager::removeGoodFromLimitedStorage(const std::shared_ptr<BaseGood>& good) {
    // As in removeGood, null answers 0. A missing storage and a good it does not hold both answer
    // 1.
    if (!good) return 0;
    return limitedStorage_ && limitedStorage_->removeThisGood(good) ? 0 : 1;
}

void GoodsManager::removeGoodFromNoLimitedStorage(const std::shared_ptr<BaseGood>& good) {
    // Compares pointers, not contents, so an equal good in another object is not found. One entry
    // is erased at most; the other parts of a split good stay, and a good not listed is ignored.
    auto found = std::find(noLimitedStorage_.begin(), noLimitedStorage_.end(), good);
    if (found != noLimitedStorage_.end()) noLimitedStorage_.erase(found);
}

// ---- rows ----

std::pair<int32_t, int32_t> GoodsManager::rowPrice(const GoodPackage* package, int32_t tableRow) const {
    // The first value is the number of fully open rows, and -1 means that there is nothing to
    // price.
    if (!package) return {-1, 0};
    const int32_t columns = package->getColumnCount();
    // Whole rows only: 12 open cells in 5 columns count as 2 rows. The column test avoids a
    // division by zero.
    const int32_t unlockedRows = columns > 0 ? package->getUnlockCellCount() / columns : 0;
    // Compared with the cell count, as the screens expect: a fully open
    // grid still gets a price, on a row that does not exist.
    if (unlockedRows == package->getCellCount()) return {-1, 0};
    namespace grid = tables::package;
    auto cell = [tableRow](int32_t column) { return goodsdata::intCell(tables::kPackage, tableRow, column); };
    const int32_t freeRows = columns > 0 ? cell(grid::kFreeCells) / columns : 0;
    // The price climbs by one step for each open row beyond the free ones. With 5 columns, 10 free
    // cells, 20 open cells, a first price of 50 and a step of 20, this gives 50 + 20 * (4 - 2) =
    // 90.
    const int32_t price = cell(grid::kFirstRowPrice) + cell(grid::kRowPriceStep) * (unlockedRows - freeRows);
    return {unlockedRows, price};
}

std::pair<int32_t, int32_t> GoodsManager::getPackageUnlockRowPrice(int32_t type) {
    // The package type doubles as its row in the package table; the limited storage has a row of
    // its own there.
    return rowPrice(packageOrNull(type), type);
}

std::pair<int32_t, int32_t> GoodsManager::getLimitedPackageUnlockRowPrice() {
    return rowPrice(limitedStorage_.get(), tables::package::kLimitedStorage);
}

namespace {

// Takes the ingots and opens a row; answers 22 (message shown) when the
// ingots fall short. Nothing is bought once every cell is open.
int32_t buyRow(GoodPackage& package, int32_t price) {
    // rowPrice can still name a price for a fully open grid, so this test is what stops the hero
    // from paying for a row that cannot be added.
    if (package.getUnlockCellCount() >= package.getCellCount()) return GameInfo::kNothingDone;
    // The cost checked must be in the same currency that is taken below. Both tests come before
    // any change, so a failed purchase leaves ingots and cells as they were.
    MoneyInfo cost;
    cost.kind = 1;
    cost.amount = price;
    GoodsGame& game = GoodsGame::get();
    if (!game.checkMoneyEnough(cost)) return GameInfo::kNotEnoughIngots;
    game.changeHeroValue(GoodsGame::kIngots, -price);
    package.addUnlockCellCount(package.getColumnCount());
    return 0;
}

}  // namespace

int32_t GoodsManager::unlockPackageRow(int32_t type) {
    GoodPackage* package = packageOrNull(type);
    const auto [rows, price] = getPackageUnlockRowPrice(type);
    // A missing package comes back as -1 rows and ends here too. At least one full row must
    // already be open, while the limited storage below accepts 0.
    if (rows < 1 || !package) return GameInfo::kNothingDone;
    const int32_t result = buyRow(*package, price);
    // load takes the open cell counts of the bags from the hero values, so a row just bought has
    // to be copied there. The limited storage needs no such step, as it saves its count in its own
    // table.
    if (result == 0) GoodsGame::get().syncUnlockedCellCounts();
    return result;
}

int32_t GoodsManager::unlockLimitedPackageRow() {
    const auto [rows, price] = getLimitedPackageUnlockRowPrice();
    if (rows < 0 || !limitedStorage_) return GameInfo::kNothingDone;
    return buyRow(*limitedStorage_, price);
}

// ---- bulk operations ----

void GoodsManager::takeOutAllGoods() {
    // Only the two bags are emptied; the soul package is left alone. Each good is remembered with
    // its package and cell so that savedLayout can still save it there.
    for (int32_t type : {kEquipmentBag, kItemBag}) {
        GoodPackage* package = packages_[type].get();
        if (!package) continue;
        for (const auto& [position, good] : allCells(*package))
            takenOutGoods_.push_back({good, type, static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)});
        package->clear();
    }
    // Must follow the clearing, since it drops those selections whose good is no longer in a
    // package.
    dropStaleSelections();
}

void GoodsManager::putBackAllGoods() {
    std::vector<TakenOutGood> goods;
    // The list is emptied before the goods go back, so savedLayout cannot find the same good both
    // in a package and among those taken out.
    goods.swap(takenOutGoods_);
    // The remembered cells are not used here; each good lands wherever the normal adding puts it.
    // Overflow is on, so a full bag sends goods to the unlimited storage rather than refusing
    // them.
    for (const TakenOutGood& taken : goods) addGoodToPackage(taken.good, true);
}

int32_t GoodsManager::sellAllGoodByPackageType(int32_t type) {
    // Only the equipment bag can be sold this way; any other type answers 0 without doing
    // anything.
    if (type != kEquipmentBag) return 0;
    GoodPackage* bag = packages_[kEquipmentBag].get();
    if (!bag || bag->getRowCount() < 1) return GameInfo::kNothingSold;
    // Summed in 64 bits so that many prices cannot overflow; the total is capped at INT32_MAX when
    // it is paid out.
    int64_t sum = 0;
    int32_t removed = 0;
    for (const auto& [position, good] : allCells(*bag)) {
        if (!isBulkEquipment(good)) continue;
        sum += good->getPropertyOr(BaseGood::kPrice, 0);
        if (removeGood(good) == 0) ++removed;
    }
    // The goods removed decide the answer: price-0 goods are sold too.
    if (removed == 0) return GameInfo::kNothingSold;
    if (sum > 0) GoodsGame::get().changeHeroValue(GoodsGame::kCopper, static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
    GoodsGame::get().requestSave();
    GoodsScreens::refreshGoods();
    return 0;
}

// Dismantles low-quality pieces that are not worn and pays the materials out as at most three
// goods, one per kind, instead of a set for each piece.
GoodsManager::ResolveResult GoodsManager::resolveAllEquip() {
    ResolveResult result;
    GoodPackage* bag = packages_[kEquipmentBag].get();
    if (!bag || bag->getRowCount() < 1) {
        result.code = GameInfo::kNothingToResolve;
        return result;
    }
    int64_t sums[3] = {0, 0, 0};
    bool any = false;
    for (const auto& [position, good] : allCells(*bag)) {
        if (!isBulkEquipment(good)) continue;
        auto& piece = static_cast<Equipment&>(*good);
        // A piece whose level has no cell to dismantle by stays.
        if (!piece.canResolve()) continue;
        // The yield is read while the piece is still in the bag, but counted only once the removal
        // has succeeded, so a piece that stays brings no material.
        const Equipment::ResolveInfo info = piece.getResolveInfo();
        if (removeGood(good) != 0) continue;
        any = true;
        for (int i = 0; i < 3; ++i)
            if (info.materials[i]) sums[i] += info.materials[i]->getProperty(BaseGood::kCount);
    }
    // Tells whether pieces were removed, not whether they yielded something: a run that gives no
    // material still counts as done.
    if (!any) {
        result.code = GameInfo::kNothingToResolve;
        return result;
    }
    for (int i = 0; i < 3; ++i) {
        if (sums[i] < 1) continue;
        // Material slots 0, 1 and 2 are the sundry goods with ids 3, 4 and 5. A slot with nothing
        // to pay out gets no good.
        result.goods[i] = createGoodByType(BaseGood::eSundry, 3 + i);
        result.goods[i]->setProperty(BaseGood::kCount, static_cast<int32_t>(std::min<int64_t>(sums[i], INT32_MAX)));
        // The pieces are already gone, so overflow is on: materials that find no room go to the
        // unlimited storage instead of being lost.
        addGoodToPackage(result.goods[i], true);
    }
    GoodsGame::get().requestSave();
    GoodsScreens::refreshGoods();
    result.code = 0;
    return result;
}

// Empties the packages but keeps them and their slots. The limited storage is spared unless asked
// for, while goods taken out by a script are dropped as well.
void GoodsManager::clearAllGoods(bool limitedStorageToo) {
    for (auto& package : packages_)
        if (package) package->clear();
    if (limitedStorageToo && limitedStorage_) limitedStorage_->clear();
    noLimitedStorage_.clear();
    takenOutGoods_.clear();
    // Selections share ownership of their goods, so they have to be reset too or they would keep
    // cleared goods alive.
    resetStrengthenData();
    willRefineEquip_.reset();
    willInlayIndex = -1;
    clearMountData();
}

// ---- saving ----

GoodsManager::SavedLayout GoodsManager::savedLayout() const {
    // Goods now in a package claim their cells first; those taken out are fitted in around them,
    // so no key is used twice.
    SavedLayout layout;
    for (int32_t type = 0; type < kPackageCount; ++type) {
        if (!packages_[type]) continue;
        for (const auto& [position, good] : allCells(*packages_[type]))
            layout.cells[packageRowKey(type, static_cast<int32_t>(position.x), static_cast<int32_t>(position.y))] =
                good;
    }
    // Goods a story script took away are still the hero's: they are saved
    // at their cells, or where a cell is free, or in the unlimited storage.
    for (const TakenOutGood& taken : takenOutGoods_) {
        const unsigned key = packageRowKey(taken.package, taken.row, taken.column);
        if (!layout.cells.count(key)) {
            layout.cells[key] = taken.good;
            continue;
        }
        const GoodPackage* package = packages_[taken.package].get();
        bool placed = false;
        // Looks only at open cells, in row-major order. With 5 columns, index 7 is row 1, column
        // 2.
        for (int32_t i = 0; package && i < package->getUnlockCellCount() && !placed; ++i) {
            const unsigned free = packageRowKey(taken.package, i / package->getColumnCount(),
                                                i % package->getColumnCount());
            if (!layout.cells.count(free)) {
                layout.cells[free] = taken.good;
                placed = true;
            }
        }
        // These goods are not part of the cell map; saveNoLimitedStorage writes them.
        if (!placed) layout.overflow.push_back(taken.good);
    }
    return layout;
}

void GoodsManager::save(KVStorage2D& table) {
    // Writes only the goods that have a cell. saveNoLimitedStorage must run for the same state, or
    // the overflow of the layout would be missing from the save.
    for (const auto& [key, good] : savedLayout().cells) good->save(table, key);
}

// Rebuilds one good from its saved row, or logs the reason and answers null, so that one bad row
// costs one good and not the whole load.
std::shared_ptr<BaseGood> GoodsManager::goodFromRow(const std::string& section, const std::string& rowKey,
                                                    const BaseGood::SavedRow& row) {
    int32_t kind = 0;
    int32_t id = 0;
    auto kindEntry = row.find(IntCode::encode(static_cast<uint32_t>(BaseGood::kType)));
    auto idEntry = row.find(IntCode::encode(static_cast<uint32_t>(BaseGood::kId)));
    int32_t rowNumber = 0;
    // The number is needed only for the log lines, so the result of decoding is not tested.
    IntCode::decode(rowKey, rowNumber);
    // The order matters: both entries must be known to exist before their values are decoded.
    if (kindEntry == row.end() || idEntry == row.end() || !IntCode::decode(kindEntry->second, kind) ||
        !IntCode::decode(idEntry->second, id)) {
        engine::log("%s: row %u has no kind or id; skipped", section.c_str(), static_cast<unsigned>(rowNumber));
        return nullptr;
    }
    // The kind number is also the number of the data table that describes goods of that kind. The
    // test below keeps other numbers from being used as a table.
    const int32_t table = kind;
    if (kind != BaseGood::eSundry && kind != BaseGood::eEquipment && kind != BaseGood::eSoulFighter &&
        kind != BaseGood::eSoulScrap) {
        engine::log("%s: row %u holds an unknown kind %d; skipped", section.c_str(), static_cast<unsigned>(rowNumber),
                    kind);
        return nullptr;
    }
    if (!goodsdata::hasRow(table, id)) {
        engine::log("%s: row %u holds good %d/%d that the data does not have; skipped", section.c_str(),
                    static_cast<unsigned>(rowNumber), kind, id);
        return nullptr;
    }
    return createGoodByType(kind, id, row);
}

void GoodsManager::placeLoadedGood(GoodPackage& package, const std::shared_ptr<BaseGood>& good, int32_t row,
                                   int32_t column, const char* section) {
    // Tries the saved cell, then the first empty one, then the unlimited storage, so a readable
    // good finds a place even if the grid has changed since the save.
    const int32_t cells = package.getColumnCount() > 0 ? package.getUnlockCellCount() : 0;
    const int32_t index = row * package.getColumnCount() + column;
    // Open cells are counted row by row. With 5 columns and 12 open cells, row 2 column 1 is index
    // 11 and inside, while column 2 is index 12 and locked. The column needs its own test, or a
    // too large one would run into the next row.
    const bool inside = row >= 0 && column >= 0 && column < package.getColumnCount() && index < cells;
    if (inside && !package.getGood(engine::Vec2(static_cast<float>(row), static_cast<float>(column)))) {
        package.addGood(row, column, good);
        return;
    }
    const engine::Vec2 free = package.getFirstEmptyCell();
    if (free != GoodPackage::kNoCell) {
        engine::log("%s: cell %d,%d is not free or not open; the good goes to cell %d,%d", section, row, column,
                    static_cast<int>(free.x), static_cast<int>(free.y));
        package.addGood(static_cast<int32_t>(free.x), static_cast<int32_t>(free.y), good);
        return;
    }
    engine::log("%s: cell %d,%d is not free or not open and no cell is; the good goes to the unlimited storage",
                section, row, column);
    addGoodToNoLimitedStorage(good);
}

void GoodsManager::load(KVStorage2D& table) {
    // The cells are tested against the open ones, which come with the hero
    // values (read before this section); the soul package is always open.
    const GoodsGame& game = GoodsGame::get();
    // Listed in the order of the package types; -1 stands for opening every cell.
    const int32_t open[kPackageCount] = {game.heroValue(GoodsGame::kBagCells), game.heroValue(GoodsGame::kItemBagCells),
                                         -1};
    for (int32_t type = 0; type < kPackageCount; ++type) {
        if (!packages_[type]) continue;
        // Has to come before any good is placed, because placeLoadedGood moves goods whose cell is
        // not open yet.
        packages_[type]->setUnlockCellCount(open[type] >= 0 ? open[type] : packages_[type]->getCellCount());
    }
    for (const auto& [rowKey, row] : table.rows()) {
        std::shared_ptr<BaseGood> good = goodFromRow("packageData", rowKey, row);
        if (!good) continue;
        int32_t key = 0;
        IntCode::decode(rowKey, key);
        // The package comes from the good's own property; the row key is used only for the cell.
        const int32_t type = good->getProperty(BaseGood::kPackage);
        if (type < 0 || type >= kPackageCount || !packages_[type]) {
            engine::log("packageData: good %d/%d names package %d; skipped", good->getType(),
                        good->getProperty(BaseGood::kId), type);
            continue;
        }
        // The key holds the row in bits 12 to 23 and the column in bits 0 to 11. If those bits
        // hold 8195, the cell is row 2, column 3, since 2 * 4096 + 3 = 8195.
        placeLoadedGood(*packages_[type], good, (static_cast<uint32_t>(key) >> 12) & 0xFFF,
                        static_cast<uint32_t>(key) & 0xFFF, "packageData");
        setWornAgain(good);
    }
}

void GoodsManager::saveLimitedPackage(KVStorage2D& table) {
    if (!limitedStorage_) return;
    // The open cell count shares the table with the goods under a row key of its own, which
    // loading has to skip.
    table.set(kLimitedCountRow, 0, KVStorage2D::toString(limitedStorage_->getUnlockCellCount()));
    for (const auto& [position, good] : allCells(*limitedStorage_))
        good->save(table, packageRowKey(0, static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)));
}

void GoodsManager::loadLimitedPackage(KVStorage2D& table) {
    if (!limitedStorage_) return;
    int32_t count = 0;
    // Read before the goods, since their cells are tested against it. If it is missing, the
    // storage keeps its present count and the goods are still loaded.
    if (table.getInt(kLimitedCountRow, 0, count)) limitedStorage_->setUnlockCellCount(count);
    else engine::log("error: limitedPackageUnlockCellCount invaild");
    for (const auto& [rowKey, row] : table.rows()) {
        int32_t key = 0;
        IntCode::decode(rowKey, key);
        // This row holds the cell count and no good; passing it on would only log it as a row
        // without kind or id.
        if (static_cast<uint32_t>(key) == kLimitedCountRow) continue;
        std::shared_ptr<BaseGood> good = goodFromRow("lSData", rowKey, row);
        if (!good) continue;
        placeLoadedGood(*limitedStorage_, good, (static_cast<uint32_t>(key) >> 12) & 0xFFF,
                        static_cast<uint32_t>(key) & 0xFFF, "lSData");
    }
}

void GoodsManager::saveNoLimitedStorage(KVStorage2D& table) {
    // Works on a copy, so that the overflow of the layout is written out without becoming part of
    // the storage itself.
    std::vector<std::shared_ptr<BaseGood>> entries = noLimitedStorage_;
    for (const auto& good : savedLayout().overflow) entries.push_back(good);
    // Keys are plain running numbers, as these goods have no cells. Loading uses them only in
    // messages.
    for (size_t i = 0; i < entries.size(); ++i) entries[i]->save(table, static_cast<unsigned>(i));
}

void GoodsManager::loadNoLimitedStorage(KVStorage2D& table) {
    for (const auto& [rowKey, row] : table.rows()) {
        // Going through the normal adding marks the good as stored here again and splits a count
        // above the present stack limit. Entries are appended, so the storage should be empty
        // beforehand.
        if (std::shared_ptr<BaseGood> good = goodFromRow("noLSData", rowKey, row)) addGoodToNoLimitedStorage(good);
    }
}

// ---- selections ----

bool GoodsManager::isInPackage(const std::shared_ptr<BaseGood>& good) const {
    // Looks for this very object in the package that the good names; an equal good in another
    // object does not count. A good without a package property reads as -1 and is in none.
    if (!good) return false;
    const int32_t type = good->getPropertyOr(BaseGood::kPackage, -1);
    if (type < 0 || type >= kPackageCount || !packages_[type]) return false;
    bool found = false;
    packages_[type]->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& held) {
        // The flag is overwritten on each call, so the walk has to end at the first match;
        // returning false asks for that.
        found = held == good;
        return !found;
    });
    return found;
}

void GoodsManager::dropStaleSelections() {
    // Only the manager's own pointer is reset; the good itself is not changed.
    auto drop = [this](std::shared_ptr<BaseGood>& selection) {
        if (selection && !isInPackage(selection)) selection.reset();
    };
    drop(willStrengthenEquip_);
    drop(strengthenUseGood_);
    drop(willRefineEquip_);
    drop(willMountEquip_);
    drop(mountUseGood_);
    // The four slot goods stand for gems inlaid in the chosen piece: they
    // are in no package and leave with the piece's selection.
    if (!willMountEquip_)
        for (auto& slot : mountSlotGoods_) slot.reset();
}

void GoodsManager::setStrengthenEquip(const std::shared_ptr<BaseGood>& good) { willStrengthenEquip_ = good; }
void GoodsManager::setStrengthenUseGood(const std::shared_ptr<BaseGood>& good) { strengthenUseGood_ = good; }

// Resets the piece and the good used on it together, so that neither is carried into the next
// strengthening.
void GoodsManager::resetStrengthenData() {
    willStrengthenEquip_.reset();
    strengthenUseGood_.reset();
}

int32_t GoodsManager::strengthenEquip() {
    if (!willStrengthenEquip_) return GameInfo::kNothingChosen;
    // The static cast below does not check the real type, so another kind of good must be stopped
    // here. The used good may be null and is passed on as it is.
    TW_CHECK(willStrengthenEquip_->getType()==BaseGood::GoodType::eEquipment);
    return std::static_pointer_cast<Equipment>(willStrengthenEquip_)->strengthen(strengthenUseGood_);
}

void GoodsManager::setRefineEquip(const std::shared_ptr<BaseGood>& good) { willRefineEquip_ = good; }

int32_t GoodsManager::RefineEquip() {
    if (!willRefineEquip_) return GameInfo::kNothingChosen;
    // Same guard as in strengthenEquip: the cast relies on the piece being equipment.
    TW_CHECK(willRefineEquip_->getType() == BaseGood::GoodType::eEquipment);
    return std::static_pointer_cast<Equipment>(willRefineEquip_)->Refine();
}

void GoodsManager::setMountEquip(const std::shared_ptr<BaseGood>& good) {
    willMountEquip_ = good;
    // The used good and the slot goods were chosen for the former piece, so a new piece starts
    // without them.
    mountUseGood_.reset();
    for (auto& slot : mountSlotGoods_) slot.reset();
}

void GoodsManager::setMountSlotGood(int32_t slot, const std::shared_ptr<BaseGood>& good) {
    // Slots run from 0 to 3. Any other number is ignored here and reads as null in
    // getMountSlotGood.
    if (slot >= 0 && slot < 4) mountSlotGoods_[slot] = good;
}

std::shared_ptr<BaseGood> GoodsManager::getMountSlotGood(int32_t slot) const {
    return slot >= 0 && slot < 4 ? mountSlotGoods_[slot] : nullptr;
}

int32_t GoodsManager::mountEquip() {
    if (!willMountEquip_) return GameInfo::kNothingChosen;
    // inlay gets no arguments, unlike strengthen; this method hands over neither the used good nor
    // the slot goods.
    TW_CHECK(willMountEquip_->getType() == BaseGood::GoodType::eEquipment);
    return std::static_pointer_cast<Equipment>(willMountEquip_)->inlay();
}

void GoodsManager::clearMountData() {
    // willInlayIndex is not reset here; clearAllGoods does that itself.
    willMountEquip_.reset();
    mountUseGood_.reset();
    for (auto& slot : mountSlotGoods_) slot.reset();
}

// ---- the soul card list ----

std::vector<GoodsCountInfo> GoodsManager::getSoulCardList() {
    // Built in three passes: fighters the hero has, then scraps of fighters not listed yet, then a
    // card with count 0 for each fighter still without one. The order matters, since the later
    // passes skip what the earlier ones added.
    std::vector<GoodsCountInfo> cards;
    // Holds the list by reference, so each call also sees the cards added since the lambda was
    // made.
    auto holds = [&cards](int32_t kind, int32_t id) {
        return std::any_of(cards.begin(), cards.end(), [&](const GoodsCountInfo& card) {
            return card.good->getType() == kind && card.good->getProperty(BaseGood::kId) == id;
        });
    };

    for (const GoodsCountInfo& entry : getGoodsCountInfoFromPackage(kSoulPackage)) {
        if (entry.good->getType() != BaseGood::eSoulFighter) continue;
        size_t position;
        if (entry.good->getPropertyOr(BaseGood::kWorn, 0) != 0) {
            // Worn fighters go to the front, so of two worn ones the later in the package comes
            // first; the others keep their package order.
            cards.insert(cards.begin(), entry);
            position = 0;
        } else {
            cards.push_back(entry);
            position = cards.size() - 1;
        }
        if (entry.good->getProperty(BaseGood::kNew) != 0) {
            // The screen counts cards from 1, hence the added one.
            GoodsScreens::selectSoulCard(static_cast<int32_t>(position + 1));
            // Clearing the mark makes the selection happen once per new fighter. Building the list
            // therefore changes goods and is not a pure query.
            entry.good->setProperty(BaseGood::kNew, 0);
        }
    }

    for (const GoodsCountInfo& entry : getGoodsCountInfoFromPackage(kItemBag)) {
        if (entry.good->getType() != BaseGood::eSoulScrap) continue;
        const int32_t fighter = std::static_pointer_cast<SoulScrap>(entry.good)->getFighterId();
        // A scrap gets no card when its fighter is already listed, nor when a scrap with the same
        // id is.
        if (holds(BaseGood::eSoulFighter, fighter) || holds(BaseGood::eSoulScrap, entry.good->getProperty(BaseGood::kId)))
            continue;
        cards.push_back(entry);
    }

    const GameDataManager& data = GameDataManager::instance();
    const int32_t fighters = data.getRowCount(tables::kSoulFighter);
    for (int32_t i = 0; i < fighters; ++i) {
        // The row number in the fighter table is also the fighter's id, and the material pair
        // names the kind and id of the good that stands in for it.
        const int32_t materialKind = goodsdata::pairFirst(tables::kSoulFighter, i, tables::soulfighter::kMaterial);
        const int32_t materialId = goodsdata::pairSecond(tables::kSoulFighter, i, tables::soulfighter::kMaterial);
        if (holds(BaseGood::eSoulFighter, i) || holds(BaseGood::eSoulScrap, materialId)) continue;
        std::shared_ptr<BaseGood> card = createGoodByType(materialKind, materialId);
        // A material kind the factory does not know makes no card.
        if (!card) continue;
        // The card is a new good that lies in no package. Its count of 0, repeated in the entry,
        // shows that the hero has none.
        card->setProperty(BaseGood::kCount, 0);
        cards.emplace_back(card, 0);
    }
    return cards;
}

// ---- records ----

std::vector<int32_t>& GoodsManager::getReceiveTypes() { return receiveTypes_; }

}  // namespace tw
