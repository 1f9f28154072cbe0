// The goods manager's records of the packs a player buys.

#include "game/Base/tools/DebugLog.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

// With no current game the role reads as 0, so the pack filters then work for role 0 instead of
// failing.
int32_t heroRole() {
    GoodsGame* game = GoodsGame::current();
    return game ? game->heroValue(GoodsGame::kRole) : 0;
}

}  // namespace

void GoodsManager::loadPayTables(int32_t packMode) {
    loadRechargePacks(packMode);
    loadIngotPays(packMode);
}

void GoodsManager::loadRechargePacks(int32_t packMode) {
    // Stored because getPayPackageInfos passes it to build long after loading; until this has run,
    // the mode there is 0.
    payPackMode_ = packMode;
    const GameDataManager& data = GameDataManager::instance();
    rechargeShopInfos_.clear();
    for (int32_t row = 0; row < data.getRowCount(tables::kRechargePack); ++row) {
        RechargeShopInfo info;
        // A refused row leaves no gap, so an index in the list is not a table row: if row 1 of
        // three is refused, row 2 ends up at index 1.
        if (info.build(row, packMode)) rechargeShopInfos_.push_back(std::move(info));
    }
}

void GoodsManager::loadIngotPays(int32_t packMode) {
    const GameDataManager& data = GameDataManager::instance();
    // Emptied before the mode test, so loading again in another mode leaves no ingot packs from
    // the earlier load.
    ingotPays_.clear();
    if (packMode != 1) return;
    for (int32_t row = 0; row < data.getRowCount(tables::kIngotPack); ++row) {
        IngotPay info;
        if (info.build(row)) ingotPays_.push_back(std::move(info));
    }
}

std::vector<RechargeShopInfo>& GoodsManager::getRechargeShopInfos() {
    const int32_t role = heroRole();
    // The filter works on the stored records themselves, so it has to run again on every call to
    // follow a change of role.
    for (RechargeShopInfo& info : rechargeShopInfos_) info.filterForHero(role);
    return rechargeShopInfos_;
}

std::vector<IngotPay>& GoodsManager::getIngotPays() {
    const int32_t role = heroRole();
    for (IngotPay& info : ingotPays_) info.filterForHero(role);
    return ingotPays_;
}

std::vector<PayPackageInfo> GoodsManager::getPayPackageInfos() const {
    std::vector<PayPackageInfo> out;
    const int32_t role = heroRole();
    for (int32_t row = 0; row < GameDataManager::instance().getRowCount(tables::kPayPackage); ++row) {
        PayPackageInfo info;
        if (!info.build(row, payPackMode_)) continue;
        // What the hero in play gets and wears.
        info.goods_ = filterGoodsForHero(info.goods_, role);
        // The sets carry their own role and are not touched by the goods filter, so they need this
        // second pass.
        std::erase_if(info.sets_, [role](const EquipmentSetShowInfo& set) { return set.role != role; });
        out.push_back(std::move(info));
    }
    return out;
}

NewbieGiftInfo GoodsManager::getNewbieGiftInfo() const {
    NewbieGiftInfo info;
    // A refused build may already have written into info, so a new record is returned in its
    // place.
    if (!info.build(0)) return NewbieGiftInfo();
    return info;
}

PropPackageInfo GoodsManager::getPropPackageInfo() const {
    PropPackageInfo info;
    if (!info.build(0)) return PropPackageInfo();
    return info;
}

}  // namespace tw
