/*
 * Checks the pay key file against itself and against the pack tables. The keys are parsed first,
 * and a failed parse ends the check because the later steps all look names up in them. The chain
 * being verified runs from a pack's cell to a pay-point row, from that row's name to a pay point,
 * and from the pay point to a product. Reports name whichever of the two files holds the broken
 * link.
 */
#include "tools/datacheck/PayCheck.h"

#include <set>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Pay/PayKeyValues.h"

namespace tw::datacheck {

namespace {

constexpr const char* kFile = "pay.kv.txt";
constexpr const char* kTables = "GameDataNew.bin";
// Mapped by the code itself in the ingot pack mode.
constexpr const char* kFirstTopUpName = "首充礼包";

// A string shorter than the prefix does not match, since only the characters it has are compared.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void checkPay(const std::string& keyValues, const GameDataManager& data,
              const std::function<void(const std::string&, const std::string&, const std::string&)>& report) {
    PayKeyValues keys;
    std::string error;
    if (!keys.parse(keyValues, error)) {
        report(kFile, "", error);
        return;
    }
    // Problems noted on single lines do not stop the check; the keys that were read are still
    // examined.
    for (const PayKeyValues::Problem& p : keys.problems()) report(kFile, "line " + std::to_string(p.line), p.what);

    // Pay points: what the pay names map to.
    std::set<std::string> payPoints = {"ShouChongLiBao"};
    // Collects the pay points that names lead to, so that a product for a point no name reaches
    // can be found below.
    for (const auto& [key, value] : keys.values())
        if (startsWith(key, "paypoint.")) payPoints.insert(value);

    using namespace tables;
    for (int row = 0; row < data.getRowCount(kPayPoint); ++row) {
        const std::string* name = data.getStringData(kPayPoint, row, 0);
        const std::string payName = name ? *name : std::string();
        // This name gets its pay point from code, so a missing key for it is no error here.
        // Whether the current mode provides it is tested with the packs.
        if (payName == kFirstTopUpName) continue;
        if (keys.get("paypoint." + payName).empty())
            report(kFile, "table 39 row " + std::to_string(row) + " pay name \"" + payName + "\"", "has no pay point");
    }

    int restorable = 0;
    for (const auto& [key, value] : keys.values()) {
        if (startsWith(key, "product.")) {
            // 8 is the length of "product.", so what remains is the pay point's name. The 11
            // further down is the length of "restorable.".
            const std::string point = key.substr(8);
            if (!payPoints.count(point)) report(kFile, key, "a product for the unknown pay point " + point);
        } else if (startsWith(key, "restorable.") && value == "true") {
            const std::string point = key.substr(11);
            // Only an entry with a product counts. A single restorable entry without one therefore
            // gives two reports: this one and the count of 0 below.
            if (keys.get("product." + point).empty()) report(kFile, key, "restorable, but " + point + " has no product");
            else ++restorable;
        }
    }
    if (restorable != 1)
        report(kFile, "restorable.*", std::to_string(restorable) + " restorable products; exactly one is the save-slot unlock");

    // The packs the data's pack mode sells through the store need a pay
    // point for their pay name, or the store is asked for nothing.
    const int packMode = data.getIntData(kConfig, config::kRow, config::kPackMode, 0);
    struct Sold {
        int table;
        int column;
        const char* record;
    };
    // Only packs sold in the current mode are held to having a pay point; the other mode's packs
    // may lack one.
    const std::vector<Sold> sold = packMode == 1 ? std::vector<Sold>{{kIngotPack, 3, "ingot pack"}}
                                                 : std::vector<Sold>{{kRechargePack, 8, "gift pack"},
                                                                     {kPayPackage, 17, "first-purchase pack"}};
    for (const Sold& pack : sold)
        for (int row = 0; row < data.getRowCount(pack.table); ++row) {
            const int payRow = data.getIntData(pack.table, row, pack.column, -1);
            if (payRow < 0 || payRow >= data.getRowCount(kPayPoint)) continue;  // reported below
            const std::string* name = data.getStringData(kPayPoint, payRow, 0);
            const std::string payName = name ? *name : std::string();
            // The code supplies the first top-up name in mode 1 only, so a gift pack carrying it
            // in mode 0 is reported even if the file has a key for it.
            const bool mapped = payName == kFirstTopUpName ? packMode == 1 : !keys.get("paypoint." + payName).empty();
            if (!mapped)
                report(kTables,
                       "table " + std::to_string(pack.table) + " row " + std::to_string(row) + " column " +
                           std::to_string(pack.column),
                       std::string("the ") + pack.record + "'s pay name \"" + payName + "\" has no pay point in pack mode " +
                           std::to_string(packMode));
        }

    // The pack records name table-39 rows.
    struct Use {
        int table;
        int column;
        const char* record;
    };
    // Unlike the loop above, this one covers all four pack tables whatever the mode, because a row
    // number outside table 39 is wrong in either.
    for (const Use& use : {Use{kRechargePack, 8, "gift pack"}, Use{kPayPackage, 17, "pay package"},
                           Use{kIngotPack, 3, "ingot pack"}, Use{kPropsPack, 3, "props pack"}}) {
        for (int row = 0; row < data.getRowCount(use.table); ++row) {
            const int payRow = data.getIntData(use.table, row, use.column, -1);
            if (payRow < 0 || payRow >= data.getRowCount(kPayPoint))
                report(kTables, "table " + std::to_string(use.table) + " row " + std::to_string(row) + " column " +
                                    std::to_string(use.column),
                       std::string("the ") + use.record + " names pay-point row " + std::to_string(payRow) +
                           ", which table 39 does not have");
        }
    }
}

}  // namespace tw::datacheck
