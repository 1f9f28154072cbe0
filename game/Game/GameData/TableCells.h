#pragma once

#include <cstdint>
#include <string>

namespace tw::tablecells {

// Cells of the game data tables that the code relies on. Every table, row
// and column named must exist (the data checker makes sure): a missing cell
// or one of another kind is a fatal check, never a silent 0.
int32_t intCell(int table, int row, int column);
// The two values of a pair cell.
int32_t pairFirst(int table, int row, int column);
int32_t pairSecond(int table, int row, int column);
const std::string& textCell(int table, int row, int column);
// Whether the table has the row (for ids that come from outside the data:
// saves).
bool hasRow(int table, int row);

}  // namespace tw::tablecells
