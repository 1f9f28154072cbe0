/*
 * Gives checked access to single cells of the game data tables held by GameDataManager, stopping
 * at a fatal check where the manager would answer with null or a fallback.
 */
#include "game/Game/GameData/TableCells.h"

#include <vector>

#include "game/Base/exit/FatalCheck.h"
#include "game/Game/GameData/GameDataManager.h"

namespace tw::tablecells {

namespace {

const std::vector<int>& pair(int table, int row, int column) {
    const std::vector<int>* cell = GameDataManager::instance().getPairData(table, row, column);
    TW_CHECK(cell != nullptr && cell->size() >= 2);
    return *cell;
}

}  // namespace

int32_t intCell(int table, int row, int column) {
    const GameDataManager& data = GameDataManager::instance();
    const int type = data.getColumnType(table, column);
    // getData returns an untyped pointer to an int, a pair or a string, so the column type must be
    // one of the four integer codes before the cast below.
    TW_CHECK(type == kElementInt32 || type == kElementInt16 || type == kElementInt16B || type == kElementInt16C);
    const void* cell = data.getData(table, row, column);
    TW_CHECK(cell != nullptr);
    return *static_cast<const int*>(cell);
}

int32_t pairFirst(int table, int row, int column) { return pair(table, row, column)[0]; }
int32_t pairSecond(int table, int row, int column) { return pair(table, row, column)[1]; }

const std::string& textCell(int table, int row, int column) {
    const std::string* cell = GameDataManager::instance().getStringData(table, row, column);
    TW_CHECK(cell != nullptr);
    return *cell;
}

// Lets a caller test a row id first, without running into the fatal checks; a negative row counts
// as absent.
bool hasRow(int table, int row) { return row >= 0 && row < GameDataManager::instance().getRowCount(table); }

}  // namespace tw::tablecells
