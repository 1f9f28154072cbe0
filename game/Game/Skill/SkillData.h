#pragma once

#include <cstdint>
#include <string>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/TableCells.h"

namespace tw::skilldata {

// Cells of the skill tables. Every column a skill reads must exist (the
// data checker makes sure): a missing cell or one of another kind is a
// fatal check, never a silent 0.
using tablecells::intCell;
using tablecells::pairSecond;
using tablecells::textCell;
// A pair cell as a level animation's action: {0, first, second, frame 0}.
CompactFrameID frameCell(int table, int row, int column);

}  // namespace tw::skilldata
