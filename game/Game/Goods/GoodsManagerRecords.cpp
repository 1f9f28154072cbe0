// The goods manager's record lists: offers, rewards, sets, fights, help
// texts, loading tips and relics, built from the data tables at start-up.

#include <cmath>

#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

// Every row the builder accepts, in row order, to the sink.
template <typename Record, typename Sink>
void eachRecord(int table, Sink sink) {
    const int rows = GameDataManager::instance().getRowCount(table);
    for (int row = 0; row < rows; ++row) {
        // A new record for every row, since the sink moves the last one away and a refused build
        // may leave one half filled.
        Record record;
        if (Record::build(record, row)) sink(std::move(record));
    }
}

int32_t heroValue(GoodsGame::HeroValue key) {
    GoodsGame* game = GoodsGame::current();
    return game ? game->heroValue(key) : 0;
}

}  // namespace

void GoodsManager::loadTables() {
    GoodsGame* game = GoodsGame::current();
    // Without a current game the mode is 0, which leaves the ingot packs and the relics empty.
    const int32_t packMode = game ? game->packMode() : 0;
    const bool ingotPacks = packMode == 1;
    // Built once at start-up; a second call builds the lists anew and keeps
    // the claim states already there.
    ingotShopInfos_.clear();
    for (int k = 0; k < 2; ++k) {
        lotteryFirst_[k].clear();
        lotterySecond_[k].clear();
        equipmentSetInfos_[k].clear();
        equipmentSetShowInfos_[k].clear();
    }
    rewardInfos_.clear();
    godFightInfos_.clear();
    helpInfos_.clear();
    tips_.clear();
    artifactExchanges_.clear();

    eachRecord<IngotShopInfo>(tables::kIngotShop, [this](IngotShopInfo&& r) { ingotShopInfos_.push_back(std::move(r)); });
    // Only the gift packs are built here. The ingot packs wait until after the tip's draw, because
    // moving either half would change which random values the goods of later rows receive.
    loadRechargePacks(packMode);
    eachRecord<LotteryData>(tables::kLottery, [this](LotteryData&& r) {
        // Kind 0 keeps its own pool and any other value falls into pool 1, the same folding the
        // getters apply.
        const int kind = r.kind == 0 ? 0 : 1;
        // The first row of a key in the first map, the second in the second;
        // a third is dropped.
        if (lotteryFirst_[kind].count(r.key) == 0) {
            lotteryFirst_[kind].emplace(r.key, std::move(r));
        } else if (lotterySecond_[kind].count(r.key) == 0) {
            lotterySecond_[kind].emplace(r.key, std::move(r));
        }
    });
    eachRecord<RewardInfo>(tables::kRewardCondition, [this](RewardInfo&& r) {
        // Taken before the push, so the index is the record's zero-based place in rewardInfos_ and
        // also the place of its state in receiveTypes_.
        r.index = static_cast<int32_t>(rewardInfos_.size());
        rewardInfos_.push_back(std::move(r));
        // Grows the states only when they are too few. With 12 states kept from an earlier load,
        // the first 12 records add nothing and a 13th gets a new eNotReceivable.
        if (receiveTypes_.size() < rewardInfos_.size()) receiveTypes_.push_back(eNotReceivable);
    });
    // The role is used directly as the index of a two-element array, here and for the shown sets
    // below, so build must deliver 0 or 1.
    eachRecord<EquipmentSetInfo>(tables::kSetShop,
                                 [this](EquipmentSetInfo&& r) { equipmentSetInfos_[r.role].push_back(std::move(r)); });
    eachRecord<EquipmentSetShowInfo>(
        tables::kSuitDisplay, [this](EquipmentSetShowInfo&& r) { equipmentSetShowInfos_[r.role].push_back(std::move(r)); });
    eachRecord<GodFightInfo>(tables::kGodFight, [this](GodFightInfo&& r) {
        // Both keys are read before the assignment moves the record's contents. A later row with
        // the same two keys replaces the earlier one, unlike the lottery, where the first rows
        // win.
        godFightInfos_[r.fightKey][r.levelKey] = std::move(r);
    });
    eachRecord<HelpInfo>(tables::kHelp, [this](HelpInfo&& r) { helpInfos_.push_back(std::move(r)); });

    const GameDataManager& data = GameDataManager::instance();
    const int tips = data.getRowCount(tables::kTip);
    for (int row = 0; row < tips; ++row) tips_.push_back(goodsdata::textCell(tables::kTip, row, tables::tips::kTip));
    // A random start, one 32-bit draw as a fraction.
    tipIndex_ = tips_.empty() ? 0
                              : std::min(static_cast<int32_t>(tips_.size()) - 1,
                                         static_cast<int32_t>(tips_.size() * Tools::randomFraction()));

    // Called in every mode, because outside mode 1 it still clears the list.
    loadIngotPays(packMode);
    if (ingotPacks) {
        eachRecord<ArtifactExchange>(tables::kRelic,
                                     [this](ArtifactExchange&& r) { artifactExchanges_.push_back(std::move(r)); });
    }
}

std::vector<RewardInfo>& GoodsManager::getRewardInfos() {
    const int32_t role = heroValue(GoodsGame::kRole);
    for (RewardInfo& reward : rewardInfos_) {
        // Refilled from allGoods each time, so goods hidden for one role come back when the role
        // changes.
        reward.showGoods.clear();
        for (const auto& good : reward.allGoods) {
            // The role matters for equipment only; goods of any other type are shown to every
            // hero.
            if (good->getType() != BaseGood::eEquipment || good->getProperty(BaseGood::kHeroRole) == role)
                reward.showGoods.push_back(good);
        }
    }
    return rewardInfos_;
}

bool GoodsManager::hasReceivableReward() {
    for (const RewardInfo& reward : rewardInfos_) {
        if (reward.canReceive() == eReceivable) return true;
    }
    return false;
}

const std::vector<EquipmentSetInfo>& GoodsManager::getEquipmentSetInfos() const {
    return equipmentSetInfos_[heroValue(GoodsGame::kRole) == 0 ? 0 : 1];
}

std::vector<GodFightInfo> GoodsManager::getGodFightInfos() const {
    const int32_t level = heroValue(GoodsGame::kLevel);
    std::vector<GodFightInfo> out;
    for (const auto& [fight, byLevel] : godFightInfos_) {
        if (byLevel.empty()) continue;
        // Starts at the lowest level key, which stays chosen when the hero is below them all. The
        // map runs in ascending order, so the last key that passes the test is the highest one
        // reached: with keys 10, 20 and 30, level 25 gives 20 and level 5 gives 10.
        const GodFightInfo* chosen = &byLevel.begin()->second;
        for (const auto& [key, record] : byLevel) {
            if (key <= level) chosen = &record;
        }
        out.push_back(*chosen);
    }
    return out;
}

std::string GoodsManager::getNextLoadingTip() {
    if (tips_.empty()) return "";
    // Steps before reading, so the first tip shown is the one after the random start. With three
    // tips, index 2 becomes 3 and wraps to 0.
    ++tipIndex_;
    if (tipIndex_ < 0 || static_cast<size_t>(tipIndex_) >= tips_.size()) tipIndex_ = 0;
    return tips_[static_cast<size_t>(tipIndex_)];
}

ArtifactExchange GoodsManager::getArtifactExchange(int32_t id) const {
    const int32_t role = heroValue(GoodsGame::kRole);
    for (const ArtifactExchange& relic : artifactExchanges_) {
        // The id alone is not enough, as the role must match too. Outside pack mode 1 the list is
        // empty and the search always ends in the empty record.
        if (relic.role_ == role && relic.id_ == id) return relic;
    }
    ArtifactExchange none;
    none.price_.kind = 0;
    none.price_.amount = 0;
    return none;
}

LevelChallengeInfo GoodsManager::getLevelChallengeInfo() const {
    const GameDataManager& data = GameDataManager::instance();
    const int32_t level = heroValue(GoodsGame::kLevel);
    const int rows = data.getRowCount(tables::kLevelChallenge);
    int chosen = 0;
    // One below the lowest difference allowed, so any row inside the window beats it.
    int best = -10;
    for (int row = 0; row < rows; ++row) {
        const int d = goodsdata::intCell(tables::kLevelChallenge, row, tables::challenge::kLevel) - level;
        // The difference is the row's level minus the hero's. For a hero of level 35 and rows of
        // 20, 30 and 40 it is -15, -5 and 5, so only the second row qualifies. Being strict, the
        // last test keeps the earlier of two rows with the same level.
        if (d >= -9 && d <= 0 && d > best) {
            best = d;
            chosen = row;
        }
    }
    LevelChallengeInfo record;
    // An empty table has no row 0 to fall back on, so the record is then returned as constructed.
    if (rows > 0) LevelChallengeInfo::build(record, chosen);
    return record;
}

}  // namespace tw
