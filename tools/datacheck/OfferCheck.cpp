/*
 * Compares what a purchase is meant to bring with what the pack's goods list really holds. The
 * pack mode in the config row selects one of two separate paths. In mode 1, ingot prices are held
 * against the ingot packs sharing their pay name; otherwise the shortage offers that GameManager
 * makes are traced to the gift packs they sell. Both paths join packs through the pay name in the
 * pay-point table and add up the goods with the same helper, so a change to either helper affects
 * both.
 */
#include "tools/datacheck/OfferCheck.h"

#include <cstdint>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/SundryGood.h"

namespace tw::datacheck {

namespace {

constexpr const char* kTableFile = "GameDataNew.bin";
constexpr int kSundryType = 1;
constexpr int kRevivesChecked = 3;

// Turns a missing string into an empty one, so callers can compare and print without a null test.
std::string text(const GameDataManager& data, int table, int row, int column) {
    const std::string* s = data.getStringData(table, row, column);
    return s ? *s : std::string();
}

// The cell holds a row number of the pay-point table, and column 0 of that row is the name. A
// number outside the table gives an empty name.
std::string payNameOfRow(const GameDataManager& data, int table, int row, int column) {
    const int payRow = data.getIntData(table, row, column, -1);
    if (payRow < 0 || payRow >= data.getRowCount(tables::kPayPoint)) return std::string();
    return text(data, tables::kPayPoint, payRow, 0);
}

// The units of one currency (a sundry detail type) a row's goods list brings.
int64_t brings(const GameDataManager& data, int table, int row, int detailType) {
    // Sums in 64 bits so that large amounts do not overflow. A list with 300 and 200 of goods of
    // the wanted detail type gives 500; other goods add nothing.
    int64_t total = 0;
    for (int i = 0; i < data.getRowListSize(table, row); ++i) {
        if (data.getRowListItem0(table, row, i) != kSundryType) continue;
        const int id = data.getRowListItem1(table, row, i);
        // The id comes from the data and is used as a row of the sundry table, so it is tested
        // before the lookup.
        if (id < 0 || id >= data.getRowCount(tables::kSundry)) continue;
        if (data.getIntData(tables::kSundry, id, 6) != detailType) continue;
        total += data.getRowListItem2(table, row, i);
    }
    return total;
}

// The gift pack a pay name sells (the last of that name, as the purchase
// flow picks it), -1 for none.
int giftPackOf(const GameDataManager& data, const std::string& payName) {
    // Counts down to and including row 0, so that the last match wins. If two packs at rows 2 and
    // 5 share a name, 5 is returned.
    for (int row = data.getRowCount(tables::kRechargePack); row-- > 0;)
        if (payNameOfRow(data, tables::kRechargePack, row, 8) == payName) return row;
    return -1;
}

}  // namespace

void checkOffers(const GameDataManager& data,
                 const std::function<void(const std::string&, const std::string&, const std::string&)>& report) {
    using namespace tables;
    const int packMode = data.getIntData(kConfig, config::kRow, config::kPackMode, 0);
    auto where = [](int table, int row) { return "table " + std::to_string(table) + " row " + std::to_string(row); };

    if (packMode == 1) {
        // Gift packs (table 26 column 11) and the first-purchase packs
        // (table 36 column 19) priced in ingots, topped up by the ingot pack
        // of their pay name.
        struct Priced {
            int table, payColumn, priceColumn;
        };
        // The two tables keep the pay name and the price in different columns; these entries let
        // one loop serve both.
        for (const Priced& p : {Priced{kRechargePack, 8, 11}, Priced{kPayPackage, 17, 19}}) {
            for (int row = 0; row < data.getRowCount(p.table); ++row) {
                const std::string payName = payNameOfRow(data, p.table, row, p.payColumn);
                const int price = data.getIntData(p.table, row, p.priceColumn);
                for (int pack = 0; pack < data.getRowCount(kIngotPack); ++pack) {
                    if (payNameOfRow(data, kIngotPack, pack, 3) != payName) continue;
                    const int64_t ingots = brings(data, kIngotPack, pack, SundryGood::eIngots);
                    if (ingots < price)
                        report(kTableFile, where(kIngotPack, pack) + " list",
                               "tops up " + where(p.table, row) + ", priced " + std::to_string(price) +
                                   " ingots, with " + std::to_string(ingots));
                    // Only the first ingot pack with the pay name is judged; later ones of the
                    // same name are not looked at.
                    break;
                }
            }
        }
        // The checks below concern gift packs bought in the other mode and must not run in this
        // one.
        return;
    }

    struct Promise {
        GameInfo::info code;
        int32_t amount;
        int detailType;
        std::string what;
    };
    std::vector<Promise> promises;
    const int price = data.getIntData(kConfig, config::kRow, config::kRevivePrice);
    const int step = data.getIntData(kConfig, config::kRow, config::kRevivePriceStep);
    // Each revive costs one step more than the one before: a price of 30 and a step of 20 ask for
    // 30, 50 and 70.
    for (int k = 0; k < kRevivesChecked; ++k)
        promises.push_back({GameInfo::kNotEnoughIngots, price + k * step, SundryGood::eIngots,
                            "revive " + std::to_string(k + 1) + "'s " + std::to_string(price + k * step) + " ingots"});
    // Copper and experience have no set price here, so an amount of 1 just demands that the pack
    // brings some.
    promises.push_back({GameInfo::kNotEnoughCopper, 1, SundryGood::eCopper, "copper"});
    promises.push_back({GameInfo::kLevelTooLow, 1, SundryGood::eExperience, "experience"});
    for (const Promise& promise : promises) {
        GameManager::PurchaseOffer offer;
        // Asks the game's own function for the offer, so the check follows the rule the game uses.
        // A false answer leaves no pack to examine.
        if (!GameManager::purchaseOfferFor(promise.code, promise.amount, offer)) continue;
        const int row = giftPackOf(data, offer.packName);
        if (row < 0) {
            report(kTableFile, "table 26", "no gift pack sold as \"" + offer.packName + "\", which the offer for " +
                                            promise.what + " sells");
            continue;
        }
        const int64_t got = brings(data, kRechargePack, row, promise.detailType);
        if (got < promise.amount)
            report(kTableFile, where(kRechargePack, row) + " list",
                   "\"" + text(data, kRechargePack, row, 0) + "\", sold for " + promise.what + ", brings " +
                       std::to_string(got));
    }
    // Goes by the packs' names alone, so it also covers packs that no shortage offer leads to.
    for (int row = 0; row < data.getRowCount(kRechargePack); ++row) {
        const std::string name = text(data, kRechargePack, row, 0);
        if (name.find("经验") != std::string::npos && brings(data, kRechargePack, row, SundryGood::eExperience) <= 0)
            report(kTableFile, where(kRechargePack, row) + " list", "\"" + name + "\" is an experience pack but brings no experience");
    }
}

}  // namespace tw::datacheck
