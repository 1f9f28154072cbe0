#include "tools/datacheck/GoodsCheck.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw::datacheck {

namespace {

std::string at(int table, int row) { return "table " + std::to_string(table) + " row " + std::to_string(row); }

int second(const GameDataManager& data, int table, int row, int column) {
    const std::vector<int>* pair = data.getPairData(table, row, column);
    return pair && pair->size() >= 2 ? (*pair)[1] : -1;
}

bool hasRow(const GameDataManager& data, int table, int row) { return row >= 0 && row < data.getRowCount(table); }

}  // namespace

void checkGoods(const GameDataManager& data,
                const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    auto packageColumn = [&](int table, int row, int column) {
        const int package = data.getIntData(table, row, column, -1);
        if (package < 0 || package > 2)
            report(at(table, row) + " column " + std::to_string(column),
                   "package " + std::to_string(package) + ": the goods manager has packages 0 to 2");
    };
    auto stackLimit = [&](int table, int row, int column) {
        if (data.getIntData(table, row, column, 0) < 1)
            report(at(table, row) + " column " + std::to_string(column), "stack limit below 1");
    };

    for (int row = 0; row < data.getRowCount(kSundry); ++row) {
        packageColumn(kSundry, row, sundry::kPackage);
        stackLimit(kSundry, row, sundry::kStackLimit);
    }

    for (int row = 0; row < data.getRowCount(kEquipment); ++row) {
        packageColumn(kEquipment, row, equipment::kPackage);
        for (int c = equipment::kFirstBound; c < equipment::kLastBound; c += 2) {
            if (data.getIntData(kEquipment, row, c) > data.getIntData(kEquipment, row, c + 1))
                report(at(kEquipment, row) + " columns " + std::to_string(c) + "-" + std::to_string(c + 1),
                       "lower attribute bound above the upper one");
        }
        const int slots = data.getIntData(kEquipment, row, equipment::kGemSlots, -1);
        if (slots < 0 || slots > 4)
            report(at(kEquipment, row) + " column " + std::to_string(equipment::kGemSlots), "gem slots beyond 0 to 4");
        // Slot 5 of the hero's worn map is the soul fighter's.
        if (data.getIntData(kEquipment, row, equipment::kDetailType) == 5)
            report(at(kEquipment, row) + " column " + std::to_string(equipment::kDetailType),
                   "detail type 5 is the soul fighter's slot");
        for (int i = 0; i < data.getRowListSize(kEquipment, row); ++i) {
            if (data.getRowListItem0(kEquipment, row, i) != equipment::kRareCandidateEntry) continue;
            const int ability = data.getRowListItem1(kEquipment, row, i);
            if (!hasRow(data, kRareAttribute, ability))
                report(at(kEquipment, row) + " list entry " + std::to_string(i),
                       "rare attribute " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kEquipmentSet); ++row) {
        for (int column = equipmentset::kFirstPiece; column <= equipmentset::kLastPiece; ++column) {
            const int piece = second(data, kEquipmentSet, row, column);
            if (!hasRow(data, kEquipment, piece))
                report(at(kEquipmentSet, row) + " column " + std::to_string(column),
                       "set piece " + std::to_string(piece) + " is no row of table 2");
        }
    }
    for (int row = 0; row < data.getRowCount(kSetBonus); ++row) {
        for (int i = 0; i < data.getRowListSize(kSetBonus, row); ++i) {
            const int ability = data.getRowListItem1(kSetBonus, row, i);
            if (!hasRow(data, kRareAttribute, ability))
                report(at(kSetBonus, row) + " list entry " + std::to_string(i),
                       "set bonus " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kSoulFighter); ++row) {
        stackLimit(kSoulFighter, row, soulfighter::kStackLimit);
        // The soul screen makes a card of the fighter's material.
        const std::vector<int>* material = data.getPairData(kSoulFighter, row, soulfighter::kMaterial);
        const int kind = material && material->size() >= 2 ? (*material)[0] : -1;
        const int id = material && material->size() >= 2 ? (*material)[1] : -1;
        const bool madeByFactory = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
        if (!madeByFactory || !hasRow(data, kind, id))
            report(at(kSoulFighter, row) + " column " + std::to_string(soulfighter::kMaterial),
                   "material " + std::to_string(kind) + "/" + std::to_string(id) + " is no good the factory can make");
    }
    for (int row = 0; row < data.getRowCount(kSoulScrap); ++row) stackLimit(kSoulScrap, row, soulscrap::kStackLimit);

    for (int row = 0; row < std::min(3, data.getRowCount(kPackage)); ++row) {
        const int cells = data.getIntData(kPackage, row, package::kCells);
        const int free = data.getIntData(kPackage, row, package::kFreeCells);
        const std::string where = at(kPackage, row) + " column ";
        if (cells % 4 != 0) report(where + std::to_string(package::kCells), "cells not a whole number of rows of 4");
        if (free < 0 || free > cells)
            report(where + std::to_string(package::kFreeCells), "free cells beyond the cells");
    }
}

}  // namespace tw::datacheck
