/*
 * Checks that strengthening, refining and composing have something to give. checkGrowth runs three
 * helpers over each equipment row: strengthenLevels follows the links from piece to strengthen row
 * to step, strengthenedAttribute computes the lowest gain along the same links, and
 * refineCandidates looks for a candidate to draw. It then tests the compose results of the sundry
 * goods and the refine screen's flash file. The helpers share nothing but the tables and the
 * report function.
 */
#include "tools/datacheck/GrowthCheck.h"

#include <cstdint>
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

// The kind doubles as a table number, so `known` must stay in front of the row count: a kind of -1
// ends there.
bool makesGood(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    const bool known = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
    return known && id >= 0 && id < data.getRowCount(kind);
}

void strengthenLevels(const GameDataManager& data, int piece, const Report& report) {
    using namespace tables;
    namespace e = tables::equipment;
    // Table 15 has one column per level, counted from 0, so a piece with highest level 12 needs
    // columns 0 to 11. If the table had 10 columns, levels 10 to 11 would be reported.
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
    // A piece that cannot be strengthened stops here, so its strengthen row may be absent or out
    // of range without a report.
    if (highest < 1) return;
    if (row < 0 || row >= data.getRowCount(kStrengthen)) {
        report(kTableFile, cellOf(kEquipment, piece, e::kStrengthenRow, "strengthen row"),
               "row " + std::to_string(row) + " is no row of table 15: no level has its step");
        return;
    }
    // Levels without a column were reported above and have no cell to read, hence the second
    // bound. The walk is made per piece, so a bad cell shared by two pieces is reported for both.
    for (int level = 0; level < highest && level < levels; ++level) {
        const std::vector<int>* cell = data.getPairData(kStrengthen, row, level);
        const int step = cell && cell->size() >= 2 ? (*cell)[1] : -1;
        if (step < 0 || step >= data.getRowCount(kStrengthenStep))
            report(kTableFile, cellOf(kStrengthen, row, level, "strengthen step"),
                   "level " + std::to_string(level) + " of equipment " + std::to_string(piece) + " names step " +
                       std::to_string(step) + ", no row of table 16");
    }
}

// A strengthen step raises the attack of a weapon and the defence of any
// other worn piece, whatever the piece's strengthen row, by its grade's
// bonus (hundredths of a percent) of the rolled value, truncated: a piece
// whose lowest roll gains nothing even at the best grade has a strengthen
// screen that reads "+0~+0".
void strengthenedAttribute(const GameDataManager& data, int piece, const Report& report) {
    using namespace tables;
    namespace e = tables::equipment;
    namespace step = tables::strengthenstep;
    const int highest = data.getIntData(kEquipment, piece, e::kMaxStrengthen, 0);
    const int slot = data.getIntData(kEquipment, piece, e::kDetailType, -1);
    if (highest < 1 || slot < 0 || slot > 4) return;
    // Starting one past the first bound and moving by two visits the upper bounds; a single one
    // above 0 is enough.
    bool carries = false;
    for (int c = e::kFirstBound + 1; c <= e::kLastBound; c += 2)
        carries = carries || data.getIntData(kEquipment, piece, c, 0) > 0;
    // A placeholder row carries nothing and is never made.
    if (!carries) return;
    // The lower bounds of properties 16 (attack) and 17 (defence).
    constexpr int kAttackMin = e::kFirstBound + 6, kDefenceMin = e::kFirstBound + 8;
    const int lowest = slot == 0 ? kAttackMin : kDefenceMin;
    // 64 bits give the product below room: 300000 times 10000 is 3000000000, more than a 32-bit
    // int holds.
    const int64_t rolled = data.getIntData(kEquipment, piece, lowest, 0);
    const std::vector<int>* pair = data.getPairData(kEquipment, piece, e::kStrengthenRow);
    const int row = pair && pair->size() >= 2 ? (*pair)[1] : -1;
    // Leaves without a report, as does the bad step below: strengthenLevels has already named both
    // for the same piece.
    if (row < 0 || row >= data.getRowCount(kStrengthen)) return;
    for (int level = 0; level < highest && level < data.getColumnCount(kStrengthen); ++level) {
        const std::vector<int>* cell = data.getPairData(kStrengthen, row, level);
        const int at = cell && cell->size() >= 2 ? (*cell)[1] : -1;
        if (at < 0 || at >= data.getRowCount(kStrengthenStep)) return;
        // Multiplying before dividing matters, as the division truncates. A roll of 5 with a bonus
        // of 1500 gives 7500 / 10000 = 0 and is reported; a roll of 7 gives 10500 / 10000 = 1 and
        // passes. A lowest roll of 0 cannot pass.
        if (rolled * data.getIntData(kStrengthenStep, at, step::kBonus0, 0) / 10000 >= 1) continue;
        report(kTableFile, cellOf(kEquipment, piece, lowest, slot == 0 ? "lowest attack" : "lowest defence"),
               std::string("strengthening raises the ") + (slot == 0 ? "attack" : "defence") + " of this slot: from " +
                   std::to_string(rolled) + ", level " + std::to_string(level) + "'s step gains +0 at its best grade");
        // The first level that gains nothing ends the walk, so a piece gives one report at most.
        return;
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
        // The row must exist before its weight is read. A candidate with a missing row is just not
        // counted here, since checkGoods reports it. One candidate of positive weight is enough
        // for the piece to pass.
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
        growthcheck::strengthenedAttribute(data, piece, report);
        growthcheck::refineCandidates(data, piece, report);
    }
    for (int good = 0; good < data.getRowCount(kSundry); ++good) {
        const std::vector<int>* recipe = data.getPairData(kSundry, good, sundry::kComposeResult);
        // Two negative numbers mean the good composes into nothing, which is allowed. A
        // half-filled pair such as -1/5 goes on to makesGood and is reported.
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
