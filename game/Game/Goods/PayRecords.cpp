/*
 * Builds the purchasable pack records from data-table rows and hands out their goods. A build
 * checks that the row exists and, where the pack is sold through a pay point, that its pay-point
 * row exists too, before it reads texts, icons and goods. A grant puts clones of the record's
 * goods into the packages, so the record stays intact for a later purchase, and asks the game for
 * a save. What a grant does beyond that depends on the pack: spending the ingot price or showing
 * the gained-goods message through one installed callback.
 */
#include "game/Game/Goods/PayRecords.h"

#include <utility>

#include "engine/base/Console.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

// The callback is a function-local static, constructed on first use, so it can be installed at any
// point of start-up. It is empty until setGainedGoodsMessage fills it.
std::function<void(const GainedGoods&)>& gainedGoodsMessage() {
    static std::function<void(const GainedGoods&)> show;
    return show;
}

const GameDataManager& packData() { return GameDataManager::instance(); }

// A null cell becomes an empty string, so the builders can assign the result without a test.
std::string packText(int32_t table, int32_t row, int32_t column) {
    const std::string* s = packData().getStringData(table, row, column);
    return s ? *s : std::string();
}

// A UI animation reference from a pair cell ({1, animation, action}).
CompactFrameID packAnimation(int32_t table, int32_t row, int32_t column) {
    // A missing or short pair gives animation -1 and the largest unsigned action, the same bits as
    // action -1, which the records read as no picture.
    const std::vector<int>* pair = packData().getPairData(table, row, column);
    if (!pair || pair->size() < 2) return CompactFrameID(1, -1, static_cast<unsigned>(-1));
    return CompactFrameID(1, (*pair)[0], static_cast<unsigned>((*pair)[1]));
}

CompactFrameID packIngotIcon() {
    namespace config = tables::config;
    return packAnimation(tables::kConfig, config::kRow, config::kIngotIcon);
}

// Negative rows are refused here, so a cell holding -1 can be passed in as "names no row".
bool packRowExists(int32_t table, int32_t row) { return row >= 0 && row < packData().getRowCount(table); }

// The pay name and price of the pay-point row named by a cell.
bool payPointOf(int32_t table, int32_t row, int32_t column, int32_t& payRow, std::string& payName, int32_t& yuan) {
    // payRow is written even when the lookup fails, since the log line below reports it. payName
    // and yuan then keep their old values.
    payRow = packData().getIntData(table, row, column, -1);
    if (readPayPointRow(payRow, payName, yuan)) return true;
    engine::log("pay records: table %d row %d names pay-point row %d, which does not exist", table, row, payRow);
    return false;
}

void packSpendIngots(const MoneyInfo& price) {
    // Only a non-zero ingot price (kind 1) is taken, so a default or free price changes nothing.
    // The balance is not tested here; that is left to the caller.
    if (price.kind == 1 && price.amount != 0) GoodsGame::get().changeHeroValue(GoodsGame::kIngots, -price.amount);
}

}  // namespace

bool readPayPointRow(int32_t row, std::string& payName, int32_t& yuan) {
    if (!packRowExists(tables::kPayPoint, row)) return false;
    payName = packText(tables::kPayPoint, row, 0);
    // The cell holds tenths of a yuan and the division is in whole numbers: 60 gives 6, and 65
    // gives 6 as well.
    yuan = packData().getIntData(tables::kPayPoint, row, 1) / 10;
    return true;
}

std::vector<std::shared_ptr<BaseGood>> goodsOfRowList(int32_t table, int32_t row) {
    std::vector<std::shared_ptr<BaseGood>> goods;
    const int32_t n = packData().getRowListSize(table, row);
    for (int32_t i = 0; i < n; ++i) {
        std::shared_ptr<BaseGood> good =
            createGoodByType(packData().getRowListItem0(table, row, i), packData().getRowListItem1(table, row, i));
        if (!good) continue;
        const int32_t count = packData().getRowListItem2(table, row, i);
        // A currency good with count 0 keeps the amount it was created with, while another kind of
        // good gets the 0 written. A positive count replaces the amount in both cases: copper with
        // count 500 becomes 500 copper.
        if (count > 0 || !GoodsManager::isCurrencyGood(good)) good->setProperty(BaseGood::kCount, count);
        goods.push_back(std::move(good));
    }
    return goods;
}

std::vector<std::shared_ptr<BaseGood>> filterGoodsForHero(const std::vector<std::shared_ptr<BaseGood>>& goods,
                                                          int32_t role) {
    std::vector<std::shared_ptr<BaseGood>> out;
    for (const auto& good : goods) {
        // Only equipment is tied to a role; other goods pass for either hero. The result shares
        // the good objects with the input list, so a property changed through one list shows in
        // the other.
        if (good->getType() == BaseGood::eEquipment && good->getProperty(BaseGood::kHeroRole) != role) continue;
        out.push_back(good);
    }
    return out;
}

void addCopiesToPackages(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    GoodsManager& manager = GoodsManager::instance();
    // Cloning keeps the package from holding the record's own good, whose count would otherwise
    // change along with the package's.
    for (const auto& good : goods) manager.addGoodToPackage(good->clone(), true);
}

void setGainedGoodsMessage(std::function<void(const GainedGoods&)> show) { gainedGoodsMessage() = std::move(show); }

void showGainedGoodsMessage(const GainedGoods& goods) {
    // Calling an empty std::function throws, so the test is needed while no message is installed.
    if (gainedGoodsMessage()) gainedGoodsMessage()(goods);
}

// ---- table 26 ----

bool RechargeShopInfo::build(int32_t row, int32_t packMode) {
    constexpr int32_t t = tables::kRechargePack;
    // The row test comes first and short-circuits, so no cell of an absent row is read.
    if (!packRowExists(t, row) || !payPointOf(t, row, 8, payRow_, payName_, yuan_)) return false;
    name_ = packText(t, row, 0);
    text_ = packText(t, row, 9);
    icon_ = packAnimation(t, row, 5);
    badge_ = packAnimation(t, row, 6);
    // The values are stored in this order, not by column: values_[0] is column 7 and values_[1] is
    // column 1.
    const int32_t columns[5] = {7, 1, 2, 3, 4};
    for (int k = 0; k < 5; ++k) values_[k] = packData().getIntData(t, row, columns[k]);
    goods_ = goodsOfRowList(t, row);
    // Scraps only where the player chooses the hero: with a fixed start role
    // the soul companions are not open.
    GoodsGame* game = GoodsGame::current();
    // This runs before heroGoods_ is copied, so both lists lose the scraps. Without a current game
    // they are kept.
    if (game && game->fixedHeroRole() != 100)
        std::erase_if(goods_, [](const std::shared_ptr<BaseGood>& g) { return g->getType() == BaseGood::eSoulScrap; });
    // The hero's list starts as the full one; filterForHero later narrows it from goods_, so it
    // can be called again for another role.
    heroGoods_ = goods_;
    if (packMode == 1) {
        ingotText_ = packText(t, row, 12);
        value10_ = packData().getIntData(t, row, 10);
        ingotPrice_ = MoneyInfo{1, packData().getIntData(t, row, 11), packIngotIcon()};
    }
    return true;
}

void RechargeShopInfo::grant(int32_t packMode) const {
    // The hero's filtered list is granted, not goods_, so filterForHero must have run for the
    // right role before this.
    addCopiesToPackages(heroGoods_);
    GoodsGame::get().requestSave();
    if (packMode == 1) packSpendIngots(ingotPrice_);
    else showGainedGoodsMessage(heroGoods_);
}

// ---- table 35 ----

bool NewbieGiftInfo::build(int32_t row) {
    constexpr int32_t t = tables::kNewbieGift;
    if (!packRowExists(t, row)) return false;
    description_ = packText(t, row, 0);
    goods_ = goodsOfRowList(t, row);
    return true;
}

// ---- table 36 ----

bool PayPackageInfo::build(int32_t row, int32_t packMode) {
    constexpr int32_t t = tables::kPayPackage;
    if (!packRowExists(t, row) || !payPointOf(t, row, 17, payRow_, payName_, yuan_)) return false;
    description_ = packText(t, row, 18);
    goods_ = goodsOfRowList(t, row);
    if (packMode == 1) ingotPrice_ = MoneyInfo{1, packData().getIntData(t, row, 19), packIngotIcon()};
    for (int32_t column : {15, 16}) {
        const int32_t suit = packData().getIntData(t, row, column, -1);
        EquipmentSetShowInfo set;
        // A suit column that names no row, or a row that its builder refuses, leaves out just that
        // suit; the pack stays usable. The set is made anew on each pass, so moving it away is
        // harmless.
        if (packRowExists(tables::kSuitDisplay, suit) && EquipmentSetShowInfo::build(set, suit)) sets_.push_back(std::move(set));
    }
    return true;
}

void PayPackageInfo::grant(int32_t packMode) const {
    addCopiesToPackages(goods_);
    GoodsGame::get().requestSave();
    if (packMode == 1) packSpendIngots(ingotPrice_);
    else showGainedGoodsMessage(goods_);
}

// ---- table 41 ----

bool IngotPay::build(int32_t row) {
    constexpr int32_t t = tables::kIngotPack;
    if (!packRowExists(t, row) || !payPointOf(t, row, 3, payRow_, payName_, yuan_)) return false;
    name_ = packText(t, row, 0);
    icon_ = packAnimation(t, row, 1);
    badge_ = packAnimation(t, row, 2);
    goods_ = goodsOfRowList(t, row);
    // Until filterForHero is called the hero's list holds the equipment of both roles.
    heroGoods_ = goods_;
    return true;
}

// ---- table 44 ----

bool PropPackageInfo::build(int32_t row) {
    constexpr int32_t t = tables::kPropsPack;
    if (!packRowExists(t, row) || !payPointOf(t, row, 3, payRow_, payName_, yuan_)) return false;
    description_ = packText(t, row, 0);
    price_ = MoneyInfo{1, packData().getIntData(t, row, 1), packIngotIcon()};
    name_ = packText(t, row, 2);
    goods_ = goodsOfRowList(t, row);
    return true;
}

void PropPackageInfo::grant() const {
    addCopiesToPackages(goods_);
    // The price is taken before the save is asked for, so the request follows both the goods and
    // the payment.
    packSpendIngots(price_);
    GoodsGame::get().requestSave();
}

}  // namespace tw
