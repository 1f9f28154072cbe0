#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/ShopRecords.h"

namespace tw {

// The records of the packs a player buys, each built from one row of its
// data table by build(row, pack mode): false (logged) leaves the row out.
// A pack names its pay name and yuan price by a row of the pay-point
// table (39: column 0 the pay name, column 1 the price in tenths of a yuan);
// a row naming a pay-point row that does not exist is refused.

// The pay name and yuan price of a pay-point row; false when there is no
// such row.
bool readPayPointRow(int32_t row, std::string& payName, int32_t& yuan);

// The goods of a row's list ({type, id, count, -} entries): a fresh good
// per entry with the entry's count (a pack's ingots are the amount it
// sells); copper, ingots or experience keep their own row's amount when
// the entry gives none. Entries no good can be made of are left out.
std::vector<std::shared_ptr<BaseGood>> goodsOfRowList(int32_t table, int32_t row);
// Equipment of another role left out.
std::vector<std::shared_ptr<BaseGood>> filterGoodsForHero(const std::vector<std::shared_ptr<BaseGood>>& goods,
                                                          int32_t role);
// A copy of each good into the packages (what does not fit goes to the
// unlimited storage, never lost).
void addCopiesToPackages(const std::vector<std::shared_ptr<BaseGood>>& goods);

// The gained-goods message (configuration string 127) listing what the
// purchase placed; the game manager installs it, nothing is shown without
// one.
using GainedGoods = std::vector<std::shared_ptr<BaseGood>>;
void setGainedGoodsMessage(std::function<void(const GainedGoods&)> show);
void showGainedGoodsMessage(const GainedGoods& goods);

// A gift pack of the store (table 26).
struct RechargeShopInfo {
    std::string name_;          // column 0
    std::string text_;          // column 9
    CompactFrameID icon_;       // UI animations, column 5
    CompactFrameID badge_;      // column 6; action -1: no badge
    int32_t values_[5] = {0, 0, 0, 0, 0};  // columns 7, 1, 2, 3, 4
    int32_t payRow_ = -1;       // column 8
    std::string payName_;
    int32_t yuan_ = 0;
    std::vector<std::shared_ptr<BaseGood>> goods_;
    std::vector<std::shared_ptr<BaseGood>> heroGoods_;
    // Pack mode 1 only.
    std::string ingotText_;     // column 12
    int32_t value10_ = 0;       // column 10
    MoneyInfo ingotPrice_;      // kind 1, column 11

    bool build(int32_t row, int32_t packMode);
    void filterForHero(int32_t role) { heroGoods_ = filterGoodsForHero(goods_, role); }
    // Copies of the hero's goods into the packages and a save asked for;
    // then in pack mode 1 the ingot price is spent, otherwise the
    // gained-goods message.
    void grant(int32_t packMode) const;
};

// The newbie gift (table 35 row 0), sold under "XinShouLiBao".
struct NewbieGiftInfo {
    static constexpr const char* kPayPoint = "XinShouLiBao";
    std::string description_;   // column 0
    std::vector<std::shared_ptr<BaseGood>> goods_;

    bool build(int32_t row);
};

// A first-purchase gift pack (table 36; row 0 the small pack, row 1 the
// suit pack).
struct PayPackageInfo {
    int32_t payRow_ = -1;       // column 17
    std::string payName_;
    int32_t yuan_ = 0;
    std::string description_;   // column 18
    std::vector<std::shared_ptr<BaseGood>> goods_;
    MoneyInfo ingotPrice_;      // pack mode 1 only: kind 1, column 19
    // The suits the pack's screen dresses the hero in: the table-31 rows
    // columns 15 and 16 name (-1 none; the screen shows the hero's role's).
    std::vector<EquipmentSetShowInfo> sets_;

    bool build(int32_t row, int32_t packMode);
    // Copies of the goods into the packages and a save asked for; then in
    // pack mode 1 the ingot price is spent, otherwise the gained-goods
    // message.
    void grant(int32_t packMode) const;
};

// An ingot pack of the store (table 41, pack mode 1).
struct IngotPay {
    std::string name_;          // column 0
    CompactFrameID icon_;       // column 1
    CompactFrameID badge_;      // column 2
    int32_t payRow_ = -1;       // column 3
    std::string payName_;
    int32_t yuan_ = 0;
    std::vector<std::shared_ptr<BaseGood>> goods_;
    std::vector<std::shared_ptr<BaseGood>> heroGoods_;

    bool build(int32_t row);
    void filterForHero(int32_t role) { heroGoods_ = filterGoodsForHero(goods_, role); }
};

// The props pack (table 44 row 0).
struct PropPackageInfo {
    std::string description_;   // column 0
    MoneyInfo price_;           // kind 1, column 1
    std::string name_;          // column 2
    int32_t payRow_ = -1;       // column 3
    std::string payName_;
    int32_t yuan_ = 0;
    std::vector<std::shared_ptr<BaseGood>> goods_;

    bool build(int32_t row);
    // Copies of the goods into the packages, the ingot price spent, a save
    // asked for.
    void grant() const;
};

}  // namespace tw
