/*
 * Compares picture pairs inside single columns of two tables and reports each row that repeats an
 * earlier one. checkSharedPictures picks the tables and columns, and checkTable scans them column
 * by column. Problems leave only through the report callback, and the loaded data is read without
 * being changed.
 */
#include "tools/datacheck/PictureCheck.h"

#include <map>
#include <utility>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw::datacheck {

namespace {

struct PictureColumn {
    int column;
    const char* name;
};

void checkTable(const GameDataManager& data, int table, const char* row1, const char* rows,
                std::initializer_list<PictureColumn> columns,
                const std::function<void(const std::string&, const std::string&)>& report) {
    for (const PictureColumn& c : columns) {
        // A fresh map for each column, so the same pair in two different columns is no clash.
        std::map<std::pair<int, int>, int> firstRow;
        for (int row = 0; row < data.getRowCount(table); ++row) {
            const std::vector<int>* pair = data.getPairData(table, row, c.column);
            // A missing cell, a short pair or a negative half counts as no picture, so such rows
            // never clash.
            if (!pair || pair->size() < 2 || (*pair)[0] < 0 || (*pair)[1] < 0) continue;
            const std::pair<int, int> picture((*pair)[0], (*pair)[1]);
            // emplace keeps the first row: if rows 2, 5 and 9 share a pair, 5 and 9 are each
            // reported against 2.
            auto [at, fresh] = firstRow.emplace(picture, row);
            if (fresh) continue;
            report("table " + std::to_string(table) + " row " + std::to_string(row) + " column " +
                       std::to_string(c.column) + " (" + c.name + ")",
                   "shows {" + std::to_string(picture.first) + ", " + std::to_string(picture.second) + "}, as " +
                       row1 + " row " + std::to_string(at->second) + " does: two " + rows + " share one picture");
        }
    }
}

}  // namespace

void checkSharedPictures(const GameDataManager& data,
                         const std::function<void(const std::string&, const std::string&)>& report) {
    namespace soul = tables::soulfighter;
    constexpr int kRolePortrait = 36;
    checkTable(data, tables::kSoulFighter, "soul fighter", "soul fighters",
               {{soul::kFigure, "figure"}, {soul::kFigureAnimation, "card figure"}, {soul::kCardIcon, "card icon"}},
               report);
    checkTable(data, tables::kRole, "hero", "heroes", {{tables::role::kFigure, "figure"}, {kRolePortrait, "portrait"}}, report);
}

}  // namespace tw::datacheck
