#pragma once

#include <array>
#include <map>
#include <string>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Goods/ShopRecords.h"

namespace tw {

class GoodPackage;
class KVStorage2D;

// Everything the hero possesses as goods: three packages, the limited
// storage (a fourth grid), the unlimited storage (a list without cells),
// the goods taken away by a story script, the screens' selections and the
// records built from the data tables. Every gain of goods ends in
// addGoodToPackage. Main thread only.
class GoodsManager : public Singleton<GoodsManager> {
public:
    enum PackageType : int32_t { kEquipmentBag = 0, kItemBag = 1, kSoulPackage = 2 };
    static constexpr int32_t kPackageCount = 3;

    // What dismantling the whole equipment bag gave: a message code (0, or
    // 28 when there was nothing to dismantle) and materials 3, 4 and 5.
    struct ResolveResult {
        int32_t code = 0;
        std::shared_ptr<BaseGood> goods[3];
    };

    // Row keys of the save sections.
    static unsigned packageRowKey(int32_t type, int32_t row, int32_t column) {
        return (static_cast<unsigned>(type) << 24) | (static_cast<unsigned>(row) << 12) | static_cast<unsigned>(column);
    }
    static constexpr unsigned kLimitedCountRow = 0x01000000;

    GoodsManager();
    ~GoodsManager();

    // ---- packages and storages ----
    // A type outside 0 to 2 logs "invaild package type!".
    void createPackage(int32_t type, int32_t rows, int32_t columns);
    // Only the first call creates it.
    void createLimitedStorage(int32_t rows, int32_t columns);
    std::shared_ptr<GoodPackage> getPackage(int32_t type);
    // Null until the start-up creates it.
    std::shared_ptr<GoodPackage> getLimitedStorage() { return limitedStorage_; }
    const std::vector<std::shared_ptr<BaseGood>>& getNoLimitedStorage() const { return noLimitedStorage_; }
    // A good taken out of the bags by a story script, with the cell it had.
    struct TakenOutGood {
        std::shared_ptr<BaseGood> good;
        int32_t package = 0;
        int32_t row = 0;
        int32_t column = 0;
    };
    const std::vector<TakenOutGood>& getTakenOutGoods() const { return takenOutGoods_; }

    // A bad type logs and gives 0; a package not yet created gives 0.
    int32_t getPackageRowCount(int32_t type);
    int32_t getPackageColumnCount(int32_t type);
    int32_t getPackageUnlockCellCount(int32_t type);
    int32_t getPackageEmptyCellCount(int32_t type);
    void setPackageUnlockCellCount(int32_t type, int32_t count);
    // The empty cells of the package the good belongs in.
    int32_t getPackageEmptyCellCountByGood(const std::shared_ptr<BaseGood>& good);
    bool isValidPackagePosition(int32_t type, const engine::Vec2& position);
    std::shared_ptr<BaseGood> getGoodAt(int32_t type, const engine::Vec2& position);

    // Adds a good where it belongs: currency goods become hero values,
    // others go into the package of property 2; what does not fit goes to
    // the unlimited storage with the overflow flag, else the answer is 7.
    int32_t addGoodToPackage(const std::shared_ptr<BaseGood>& good, bool overflow);
    // Places the good in that cell of its own package (loading).
    int32_t addGoodToPackage(const std::shared_ptr<BaseGood>& good, int32_t row, int32_t column);
    // Appends the good split by its stack limit, each entry marked 69.
    void addGoodToNoLimitedStorage(const std::shared_ptr<BaseGood>& good);
    // Empties the cell of this very good in its package: 0 when found (or
    // for an empty pointer), 1 when not.
    int32_t removeGood(const std::shared_ptr<BaseGood>& good);
    // Removes count units of the good's kind and id from its package: 0,
    // or 1 with nothing changed when the package holds fewer.
    int32_t removeGood(const std::shared_ptr<BaseGood>& good, int32_t count, int32_t flag);
    // Plays the sorting sound and sorts the package.
    int32_t sortPackage(int32_t type);
    std::vector<GoodsCountInfo> getGoodsCountInfoFromPackage(int32_t type);
    std::vector<GoodsCountInfo> getGoodsCountInfoByDetailTypeFromPackage(int32_t type, int32_t kind,
                                                                         int32_t detailType);
    GoodsCountInfo getGoodCountInfo(const std::shared_ptr<BaseGood>& good);
    static bool isCurrencyGood(const std::shared_ptr<BaseGood>& good);

    // 0, or 23 when the storage has too few empty cells.
    int32_t addGoodToLimitedStorage(const std::shared_ptr<BaseGood>& good);
    int32_t getLimitedStorageEmptyCellCount();
    int32_t removeGoodFromLimitedStorage(const std::shared_ptr<BaseGood>& good);
    void removeGoodFromNoLimitedStorage(const std::shared_ptr<BaseGood>& good);

    // (unlocked rows, ingot price of the next row); (-1, 0) when there is
    // nothing to buy.
    std::pair<int32_t, int32_t> getPackageUnlockRowPrice(int32_t type);
    // 0 bought, 1 nothing to buy, 22 too few ingots (message shown).
    int32_t unlockPackageRow(int32_t type);
    std::pair<int32_t, int32_t> getLimitedPackageUnlockRowPrice();
    int32_t unlockLimitedPackageRow();

    // The bags taken away by a story script and given back.
    void takeOutAllGoods();
    void putBackAllGoods();
    // Sells the low-quality equipment of the equipment bag: 0, or 29 when
    // nothing was sold.
    int32_t sellAllGoodByPackageType(int32_t type);
    // Dismantles the low-quality equipment of the equipment bag.
    ResolveResult resolveAllEquip();
    // Empties packages 0 to 2, the unlimited storage, the taken-out goods,
    // every selection and, when asked, the limited storage.
    void clearAllGoods(bool limitedStorageToo);

    // ---- saving ----
    // "packageData": one row per occupied cell of packages 0, 1, 2.
    void save(KVStorage2D& table);
    void load(KVStorage2D& table);
    // "lSData": the unlock count row, then one row per occupied cell.
    void saveLimitedPackage(KVStorage2D& table);
    void loadLimitedPackage(KVStorage2D& table);
    // "noLSData": entry i under row i.
    void saveNoLimitedStorage(KVStorage2D& table);
    void loadNoLimitedStorage(KVStorage2D& table);

    // ---- selections of the growth screens ----
    void setStrengthenEquip(const std::shared_ptr<BaseGood>& good);
    void setStrengthenUseGood(const std::shared_ptr<BaseGood>& good);
    const std::shared_ptr<BaseGood>& getStrengthenEquip() const { return willStrengthenEquip_; }
    const std::shared_ptr<BaseGood>& getStrengthenUseGood() const { return strengthenUseGood_; }
    void resetStrengthenData();
    // 11 when nothing is chosen, else the equipment's strengthen result.
    int32_t strengthenEquip();
    void setRefineEquip(const std::shared_ptr<BaseGood>& good);
    const std::shared_ptr<BaseGood>& getRefineEquip() const { return willRefineEquip_; }
    int32_t getWillInlayIndex() const { return willInlayIndex; }
    void setWillInlayIndex(int32_t index) { willInlayIndex = index; }
    int32_t RefineEquip();
    // Also empties the chosen gem and the four slot goods.
    void setMountEquip(const std::shared_ptr<BaseGood>& good);
    const std::shared_ptr<BaseGood>& getMountEquip() const { return willMountEquip_; }
    void setMountUseGood(const std::shared_ptr<BaseGood>& good) { mountUseGood_ = good; }
    const std::shared_ptr<BaseGood>& getMountUseGood() const { return mountUseGood_; }
    // Slots 0 to 3; others are ignored (an empty pointer is read).
    void setMountSlotGood(int32_t slot, const std::shared_ptr<BaseGood>& good);
    std::shared_ptr<BaseGood> getMountSlotGood(int32_t slot) const;
    int32_t mountEquip();
    void clearMountData();

    // The soul screen's cards: owned fighters (the fighting one first),
    // loose scraps of fighters not owned, then a count-0 scrap card for
    // every other fighter of the table.
    std::vector<GoodsCountInfo> getSoulCardList();

    // ---- records built from the data tables ----
    // The receive states of the reward records, one per record.
    std::vector<int32_t>& getReceiveTypes();

    // Builds the start-up record lists from the data tables (once, after
    // the packages are made), the pack lists among them: tables 25, 26, 27,
    // 30, 23, 31, 33, 37 and 40 (with the tip's random start) in that order,
    // then, in pack mode 1 only, 41 and 42. The goods of the rows draw their
    // random values in that order.
    void loadTables();
    using LotteryMap = std::map<int32_t, LotteryData>;
    const std::vector<IngotShopInfo>& getIngotShopInfos() const { return ingotShopInfos_; }
    // Lottery pools of kind 0 or 1: the first row of each key, and the
    // second.
    const LotteryMap& getLotteryFirst(int32_t kind) const { return lotteryFirst_[kind == 0 ? 0 : 1]; }
    const LotteryMap& getLotterySecond(int32_t kind) const { return lotterySecond_[kind == 0 ? 0 : 1]; }
    // The rewards, their shown goods refilled for the hero in play.
    std::vector<RewardInfo>& getRewardInfos();
    bool hasReceivableReward();
    // The sets of the hero's role (role 0, or 1 for any other).
    const std::vector<EquipmentSetInfo>& getEquipmentSetInfos() const;
    const std::vector<EquipmentSetShowInfo>& getEquipmentSetShowInfos(int32_t role) const {
        return equipmentSetShowInfos_[role == 0 ? 0 : 1];
    }
    // Per fight key, the record of the highest level key not above the
    // hero's level (the lowest when the hero is below them all).
    std::vector<GodFightInfo> getGodFightInfos() const;
    const std::vector<HelpInfo>& getHelpInfos() const { return helpInfos_; }
    // The tip after the last one shown, cycling; "" when there are none.
    std::string getNextLoadingTip();
    // The first relic of the hero's role with that id; an empty record when
    // none is.
    ArtifactExchange getArtifactExchange(int32_t id) const;
    // The challenge of the nearest level at or below the hero's, at most
    // nine below; row 0 when none is.
    LevelChallengeInfo getLevelChallengeInfo() const;

    // ---- the packs a player buys (GoodsManagerPay.cpp) ----
    // Builds the gift packs (table 26) and, in pack mode 1 only, the ingot
    // packs (41); the other pack records are built when asked for.
    // loadTables builds both in its own table order.
    void loadPayTables(int32_t packMode);
    int32_t getPayPackMode() const { return payPackMode_; }
    // Each pack's hero goods refilled for the hero's role first.
    std::vector<RechargeShopInfo>& getRechargeShopInfos();
    std::vector<IngotPay>& getIngotPays();
    // Every row of table 36 in row order.
    std::vector<PayPackageInfo> getPayPackageInfos() const;
    // Table 35 row 0 and table 44 row 0 (empty records when refused).
    NewbieGiftInfo getNewbieGiftInfo() const;
    PropPackageInfo getPropPackageInfo() const;

private:
    // The package of a type, or null (logged) for a bad type.
    GoodPackage* packageOrNull(int32_t type);
    // Stores a good in its package (room tested), sending what no cell
    // took to the unlimited storage.
    void storeInPackage(GoodPackage& package, const std::shared_ptr<BaseGood>& good);
    // Drops every selection whose good is no longer in a package (and the
    // inlay slot goods with the inlay piece).
    void dropStaleSelections();
    bool isInPackage(const std::shared_ptr<BaseGood>& good) const;
    // One saved goods row into a good, or null (logged) for a row the
    // factory cannot build.
    std::shared_ptr<BaseGood> goodFromRow(const std::string& section, const std::string& rowKey,
                                          const BaseGood::SavedRow& row);
    // Places a loaded good at its saved cell, or at the first free unlocked
    // cell, or in the unlimited storage.
    void placeLoadedGood(GoodPackage& package, const std::shared_ptr<BaseGood>& good, int32_t row, int32_t column,
                         const char* section);
    // What the bag sections hold: the packages' cells and, while the bags
    // are taken out, the taken-out goods at their cells (those whose cell
    // was taken since at the first cell free, the rest in the unlimited
    // storage).
    struct SavedLayout {
        std::map<unsigned, std::shared_ptr<BaseGood>> cells;  // row key -> good
        std::vector<std::shared_ptr<BaseGood>> overflow;
    };
    SavedLayout savedLayout() const;
    std::pair<int32_t, int32_t> rowPrice(const GoodPackage* package, int32_t tableRow) const;
    // The two halves of loadPayTables: table 26, and table 41 in pack mode 1.
    void loadRechargePacks(int32_t packMode);
    void loadIngotPays(int32_t packMode);

    std::vector<TakenOutGood> takenOutGoods_;
    std::vector<std::shared_ptr<GoodPackage>> packages_;
    std::shared_ptr<GoodPackage> limitedStorage_;
    std::vector<std::shared_ptr<BaseGood>> noLimitedStorage_;

    std::shared_ptr<BaseGood> willStrengthenEquip_;
    std::shared_ptr<BaseGood> strengthenUseGood_;
    std::shared_ptr<BaseGood> willRefineEquip_;
    int32_t willInlayIndex = -1;
    std::shared_ptr<BaseGood> willMountEquip_;
    std::shared_ptr<BaseGood> mountUseGood_;
    std::array<std::shared_ptr<BaseGood>, 4> mountSlotGoods_;

    std::vector<int32_t> receiveTypes_;

    // ---- start-up record lists ----
    std::vector<EquipmentSetShowInfo> equipmentSetShowInfos_[2];
    std::vector<EquipmentSetInfo> equipmentSetInfos_[2];
    std::vector<IngotShopInfo> ingotShopInfos_;
    LotteryMap lotterySecond_[2];
    LotteryMap lotteryFirst_[2];
    std::vector<RewardInfo> rewardInfos_;
    std::map<int32_t, std::map<int32_t, GodFightInfo>> godFightInfos_;
    std::vector<HelpInfo> helpInfos_;
    int32_t tipIndex_ = 0;
    std::vector<std::string> tips_;
    std::vector<ArtifactExchange> artifactExchanges_;

    // The packs a player buys.
    int32_t payPackMode_ = 0;
    std::vector<RechargeShopInfo> rechargeShopInfos_;
    std::vector<IngotPay> ingotPays_;
};

}  // namespace tw
