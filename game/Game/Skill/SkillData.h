#pragma once

#include <cstdint>
#include <string>

#include "game/Component/Animation/AniPlayer.h"

namespace tw::skilldata {

// Cells of the skill tables. Every column a skill reads must exist (the
// data checker makes sure): a missing cell or one of another kind is a
// fatal check, never a silent 0.
int32_t intCell(int table, int row, int column);
int32_t pairSecond(int table, int row, int column);
const std::string& textCell(int table, int row, int column);
// A pair cell as a level animation's action: {0, first, second, frame 0}.
CompactFrameID frameCell(int table, int row, int column);

}  // namespace tw::skilldata
