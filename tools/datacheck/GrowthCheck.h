#pragma once

#include "tools/datacheck/DropCheck.h"

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What equipment growth relies on: every strengthen level a piece can reach
// has its table-15 cell and that cell its table-16 row; a star row of at
// most fifteen; a piece that can have rare attributes has a candidate that
// weighs something to refine into; every compose recipe names a good the
// factory makes; the refine flash the screen names is a readable particle
// list.
void checkGrowth(const DataSet& set, const GameDataManager& data, const Report& report);

}  // namespace tw::datacheck
