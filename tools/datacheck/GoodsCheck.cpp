#include "tools/datacheck/GoodsCheck.h"

#include "game/Game/GameData/GameDataManager.h"

namespace tw::datacheck {

namespace {

constexpr int kSundry = 1, kEquipment = 2, kAbilities = 5, kFighters = 11, kSets = 13, kScraps = 14, kBonuses = 21;
constexpr int kPackages = 32;

std::string at(int table, int row) { return "table " + std::to_string(table) + " row " + std::to_string(row); }

int second(const GameDataManager& data, int table, int row, int column) {
    const std::vector<int>* pair = data.getPairData(table, row, column);
    return pair && pair->size() >= 2 ? (*pair)[1] : -1;
}

bool hasRow(const GameDataManager& data, int table, int row) { return row >= 0 && row < data.getRowCount(table); }

}  // namespace

void checkGoods(const GameDataManager& data,
                const std::function<void(const std::string& where, const std::string& what)>& report) {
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
        packageColumn(kSundry, row, 18);
        stackLimit(kSundry, row, 5);
    }

    for (int row = 0; row < data.getRowCount(kEquipment); ++row) {
        packageColumn(kEquipment, row, 32);
        for (int c = 12; c < 30; c += 2) {
            if (data.getIntData(kEquipment, row, c) > data.getIntData(kEquipment, row, c + 1))
                report(at(kEquipment, row) + " columns " + std::to_string(c) + "-" + std::to_string(c + 1),
                       "lower attribute bound above the upper one");
        }
        const int slots = data.getIntData(kEquipment, row, 35, -1);
        if (slots < 0 || slots > 4) report(at(kEquipment, row) + " column 35", "gem slots beyond 0 to 4");
        // Slot 5 of the hero's worn map is the soul fighter's.
        if (data.getIntData(kEquipment, row, 11) == 5)
            report(at(kEquipment, row) + " column 11", "detail type 5 is the soul fighter's slot");
        for (int i = 0; i < data.getRowListSize(kEquipment, row); ++i) {
            if (data.getRowListItem0(kEquipment, row, i) != 5) continue;
            const int ability = data.getRowListItem1(kEquipment, row, i);
            if (!hasRow(data, kAbilities, ability))
                report(at(kEquipment, row) + " list entry " + std::to_string(i),
                       "rare attribute " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kSets); ++row) {
        for (int column = 4; column <= 7; ++column) {
            const int piece = second(data, kSets, row, column);
            if (!hasRow(data, kEquipment, piece))
                report(at(kSets, row) + " column " + std::to_string(column),
                       "set piece " + std::to_string(piece) + " is no row of table 2");
        }
    }
    for (int row = 0; row < data.getRowCount(kBonuses); ++row) {
        for (int i = 0; i < data.getRowListSize(kBonuses, row); ++i) {
            const int ability = data.getRowListItem1(kBonuses, row, i);
            if (!hasRow(data, kAbilities, ability))
                report(at(kBonuses, row) + " list entry " + std::to_string(i),
                       "set bonus " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kFighters); ++row) {
        stackLimit(kFighters, row, 16);
        // The soul screen makes a card of the fighter's material.
        const std::vector<int>* material = data.getPairData(kFighters, row, 66);
        const int kind = material && material->size() >= 2 ? (*material)[0] : -1;
        const int id = material && material->size() >= 2 ? (*material)[1] : -1;
        if ((kind != kSundry && kind != kEquipment && kind != kFighters && kind != kScraps) || !hasRow(data, kind, id))
            report(at(kFighters, row) + " column 66",
                   "material " + std::to_string(kind) + "/" + std::to_string(id) + " is no good the factory can make");
    }
    for (int row = 0; row < data.getRowCount(kScraps); ++row) stackLimit(kScraps, row, 4);

    for (int row = 0; row < std::min(3, data.getRowCount(kPackages)); ++row) {
        const int cells = data.getIntData(kPackages, row, 0);
        const int free = data.getIntData(kPackages, row, 1);
        if (cells % 4 != 0) report(at(kPackages, row) + " column 0", "cells not a whole number of rows of 4");
        if (free < 0 || free > cells) report(at(kPackages, row) + " column 1", "free cells beyond the cells");
    }
}

}  // namespace tw::datacheck
