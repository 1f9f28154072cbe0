#include "tools/datacheck/GrowthCheck.h"

#include <string>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Screens/growth/GUIRefineLayer.h"
#include "game/Screens/growth/GUIintencifyLayer.h"

namespace tw::datacheck {

// Named: unity builds put this beside the other checks.
namespace growthcheck {

constexpr const char* kTableFile = "GameDataNew.bin";

std::string cellOf(int table, int row, int column, const char* name) {
    return "table " + std::to_string(table) + " row " + std::to_string(row) + " column " + std::to_string(column) +
           " (" + name + ")";
}

bool makesGood(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    const bool known = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
    return known && id >= 0 && id < data.getRowCount(kind);
}

void strengthenLevels(const GameDataManager& data, int piece, const Report& report) {
    using namespace tables;
    namespace e = tables::equipment;
    const int levels = data.getColumnCount(kStrengthen);
    const int highest = data.getIntData(kEquipment, piece, e::kMaxStrengthen, 0);
    if (highest > GUIintencifyLayer::kStarCount)
        report(kTableFile, cellOf(kEquipment, piece, e::kMaxStrengthen, "highest strengthen level"),
               std::to_string(highest) + " grades do not fit the strengthen screen's " +
                   std::to_string(GUIintencifyLayer::kStarCount) + " stars");
    if (highest > levels)
        report(kTableFile, cellOf(kEquipment, piece, e::kMaxStrengthen, "highest strengthen level"),
               "levels " + std::to_string(levels) + " to " + std::to_string(highest - 1) +
                   " have no cell in table 15, which knows " + std::to_string(levels));
    const std::vector<int>* pair = data.getPairData(kEquipment, piece, e::kStrengthenRow);
    const int row = pair && pair->size() >= 2 ? (*pair)[1] : -1;
    if (highest < 1) return;
    if (row < 0 || row >= data.getRowCount(kStrengthen)) {
        report(kTableFile, cellOf(kEquipment, piece, e::kStrengthenRow, "strengthen row"),
               "row " + std::to_string(row) + " is no row of table 15: no level has its step");
        return;
    }
    for (int level = 0; level < highest && level < levels; ++level) {
        const std::vector<int>* cell = data.getPairData(kStrengthen, row, level);
        const int step = cell && cell->size() >= 2 ? (*cell)[1] : -1;
        if (step < 0 || step >= data.getRowCount(kStrengthenStep))
            report(kTableFile, cellOf(kStrengthen, row, level, "strengthen step"),
                   "level " + std::to_string(level) + " of equipment " + std::to_string(piece) + " names step " +
                       std::to_string(step) + ", no row of table 16");
    }
}

void refineCandidates(const GameDataManager& data, int piece, const Report& report) {
    using namespace tables;
    namespace e = tables::equipment;
    // A piece that may carry rare attributes offers refining.
    if (data.getIntData(kEquipment, piece, e::kRareCount, 0) < 1) return;
    int weighed = 0;
    for (int i = 0; i < data.getRowListSize(kEquipment, piece); ++i) {
        if (data.getRowListItem0(kEquipment, piece, i) != e::kRareCandidateEntry) continue;
        const int rare = data.getRowListItem1(kEquipment, piece, i);
        if (rare >= 0 && rare < data.getRowCount(kRareAttribute) &&
            data.getIntData(kRareAttribute, rare, rareattribute::kWeight, 0) > 0)
            ++weighed;
    }
    if (weighed == 0)
        report(kTableFile, "table 2 row " + std::to_string(piece) + " list (rare attribute candidates)",
               "no candidate weighs anything: a refine has nothing to draw");
}

}  // namespace growthcheck

void checkGrowth(const DataSet& set, const GameDataManager& data, const Report& report) {
    using namespace tables;
    using growthcheck::cellOf;
    for (int piece = 0; piece < data.getRowCount(kEquipment); ++piece) {
        growthcheck::strengthenLevels(data, piece, report);
        growthcheck::refineCandidates(data, piece, report);
    }
    for (int good = 0; good < data.getRowCount(kSundry); ++good) {
        const std::vector<int>* recipe = data.getPairData(kSundry, good, sundry::kComposeResult);
        if (!recipe || recipe->size() < 2 || ((*recipe)[0] < 0 && (*recipe)[1] < 0)) continue;
        if (!growthcheck::makesGood(data, (*recipe)[0], (*recipe)[1]))
            report(growthcheck::kTableFile, cellOf(kSundry, good, sundry::kComposeResult, "compose result"),
                   "good " + std::to_string((*recipe)[0]) + "/" + std::to_string((*recipe)[1]) +
                       " is no good the factory makes: composing gives nothing");
    }
    const std::string flash = GUIRefineLayer::kFlashFile;
    if (!set.find(flash)) report(flash, "the refine screen's flash", "does not exist");
}

}  // namespace tw::datacheck
