#pragma once

#include <cstdint>
#include <string>

#include "game/Game/GameData/TableCells.h"
#include "game/Game/GameData/Tables.h"

namespace tw::goodsdata {

// Cells of the game data tables as the goods read them (a missing one is a
// fatal check).
using tablecells::hasRow;
using tablecells::intCell;
using tablecells::pairFirst;
using tablecells::pairSecond;
using tablecells::textCell;

}  // namespace tw::goodsdata
