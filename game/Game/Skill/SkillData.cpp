/*
 * Turns a pair cell of a data table into the animation reference a skill keeps for its action
 * steps.
 */
#include "game/Game/Skill/SkillData.h"

namespace tw::skilldata {

CompactFrameID frameCell(int table, int row, int column) {
    CompactFrameID frame(0, tablecells::pairFirst(table, row, column),
                         static_cast<unsigned int>(tablecells::pairSecond(table, row, column)));
    frame.frameIndex.setValue(0);
    return frame;
}

}  // namespace tw::skilldata
